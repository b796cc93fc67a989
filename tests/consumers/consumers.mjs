// Consumer tests. The README guide's own command and stylesheet blocks build one small project
// of each kind (plain CSS, SCSS, Tailwind v4) with the real tessaril; then the real tools that
// read its outputs check them: dart-sass, the Tailwind v4 CLI, tsc, and headless Chromium.
//
//   node consumers.mjs <step> <tessaril binary> <work folder> <README.md>
//
// Steps: "project" builds the projects in the work folder (the others need it); "scss",
// "tailwind" and "types" run one tool each; "browser" needs the scss and tailwind steps'
// stylesheets. A missing tool fails its step; nothing is ever skipped.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const [step, tessaril, work, readme] = process.argv.slice(2);
const KINDS = ["css", "scss", "tailwind"];
const STYLES = "src/styles/tessaril";
const COMPONENT_FILES = ["button.tsx", "button.recipe.ts", "switch.tsx", "switch.recipe.ts"];

// The brand of the guide's theme command, and what the tool's palettes make of it.
const BRAND_500 = "#0a7755";
const LIGHT_BRAND_900 = "#000701";
const DARK_BRAND_900 = "#cef6e3";
const TOKEN_WHITE = "#ebebeb";  // --tessaril-color-white, in place of Tailwind's #fff
const LIGHT_SURFACE = "#ffffff";
const DARK_SURFACE = "#141414";
const WIRING = [
  '@custom-variant dark (&:where([data-theme="dark"], [data-theme="dark"] *));',
  "@layer theme, base, components, tessaril, utilities;",
];
const LAYER_ORDER =
  "@layer tessaril.tokens, tessaril.theme, tessaril.base, tessaril.variants, tessaril.states;";

let failures = 0;
let passes = 0;
function check(name, ok, detail = "") {
  if (ok) {
    passes++;
    console.log(`ok   ${name}`);
  } else {
    failures++;
    console.log(`FAIL ${name}${detail ? `\n${String(detail).trimEnd()}` : ""}`);
  }
  return ok;
}
function fatal(message) {
  console.log(`FAIL ${message}`);
  process.exit(1);
}

const project = (kind) => path.join(work, kind);
const read = (file) => fs.readFileSync(file, "utf8");
function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

function tool(name) {
  const file = path.join(here, "node_modules", ".bin", name);
  if (!fs.existsSync(file)) fatal(`${name} is missing from ${path.dirname(file)}: run scripts/setup.sh`);
  return file;
}

function run(command, args, options = {}) {
  const r = spawnSync(command, args, { encoding: "utf8", timeout: 120_000, ...options });
  if (r.error) fatal(`${command} could not run: ${r.error.message}`);
  return { status: r.status, out: r.stdout, err: r.stderr, all: `${r.stdout}${r.stderr}` };
}

// The blocks of the guide that carry a marker line: "<!-- consumer-test: KIND run -->" before
// a shell block, "<!-- consumer-test: KIND write PATH -->" before the text of a file.
function guideBlocks() {
  const marker = /<!-- consumer-test: (\S+) (run|write)(?: (\S+))? -->\n```[^\n]*\n([\s\S]*?)```\n/g;
  return [...read(readme).matchAll(marker)].map(([, kind, action, file, text]) => ({ kind, action, file, text }));
}

function rgb(hex) {
  const n = (i) => parseInt(hex.slice(i, i + 2), 16);
  return `rgb(${n(1)}, ${n(3)}, ${n(5)})`;
}

function page(stylesheet) {
  const button = 'class="tessaril-button tessaril-button--primary tessaril-button--md"';
  return `<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>consumer check</title><link rel="stylesheet" href="${stylesheet}"></head>
<body>
<button id="button" ${button}>Save</button>
<button id="utility-button" ${button.slice(0, -1)} bg-brand-900">Save</button>
<button id="switch" class="tessaril-switch" role="switch"><span id="thumb" class="tessaril-switch__thumb"></span></button>
<div id="brand-900" class="bg-brand-900">900</div>
<div id="dark-brand-900" class="dark:bg-brand-900">dark 900</div>
<div id="white" class="bg-white">white</div>
<section data-theme="dark">
  <div id="area-brand-900" class="bg-brand-900">900</div>
  <div id="area-dark-brand-900" class="dark:bg-brand-900">dark 900</div>
  <button class="tessaril-switch" role="switch"><span id="area-thumb" class="tessaril-switch__thumb"></span></button>
</section>
<section data-density="compact">
  <button id="compact-button" ${button}>Save</button>
</section>
</body>
</html>
`;
}

// Reads every project's page in one load: light, then with data-theme="dark" on <html>.
const CHECK_PAGE = `<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>consumer checks</title></head>
<body>
${KINDS.map((kind) => `<iframe id="${kind}" src="${kind}/page.html" width="800" height="600"></iframe>`).join("\n")}
<pre id="result"></pre>
<script>
addEventListener("load", () => {
  const result = {};
  for (const kind of ${JSON.stringify(KINDS)}) {
    const doc = document.getElementById(kind).contentDocument;
    const bg = (id) => doc.defaultView.getComputedStyle(doc.getElementById(id)).backgroundColor;
    const box = (id) => doc.getElementById(id).getBoundingClientRect();
    const colours = () => Object.fromEntries(
      ["button", "utility-button", "thumb", "area-thumb", "brand-900", "dark-brand-900",
       "area-brand-900", "area-dark-brand-900", "white"].map((id) => [id, bg(id)]));
    const light = colours();
    doc.documentElement.setAttribute("data-theme", "dark");
    const dark = colours();
    doc.documentElement.removeAttribute("data-theme");
    result[kind] = { light, dark, buttonHeight: box("button").height,
                     compactHeight: box("compact-button").height, switchWidth: box("switch").width };
  }
  document.getElementById("result").textContent = JSON.stringify(result);
});
</script>
</body>
</html>
`;

function buildProjects() {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(path.join(work, "bin"), { recursive: true });
  if (!fs.existsSync(tessaril)) fatal(`no tessaril binary at ${tessaril}`);
  fs.symlinkSync(path.resolve(tessaril), path.join(work, "bin", "tessaril"));
  const blocks = guideBlocks();
  const block = (kind, action) => blocks.filter((b) => b.kind === kind && b.action === action);
  const tsconfig = block("all", "write");
  if (tsconfig.length !== 1 || tsconfig[0].file !== "tsconfig.json") fatal("the guide has no tsconfig.json block");

  for (const kind of KINDS) {
    const dir = project(kind);
    const commands = block(kind, "run");
    const files = block(kind, "write");
    if (commands.length !== 1 || files.length !== 1) fatal(`the guide has no ${kind} commands or entry stylesheet`);

    // What Vite's React + TypeScript template (and, for Tailwind, Tailwind's own set-up) leaves.
    write(path.join(dir, "package.json"), '{\n  "name": "my-app",\n  "private": true,\n  "type": "module"\n}\n');
    const links = ["@types/react", ...(kind === "tailwind" ? ["tailwindcss"] : [])];
    for (const name of links) {
      fs.mkdirSync(path.join(dir, "node_modules", path.dirname(name)), { recursive: true });
      fs.symlinkSync(path.join(here, "node_modules", name), path.join(dir, "node_modules", name));
    }
    if (kind === "tailwind") write(path.join(dir, "src/index.css"), '@import "tailwindcss";\n');
    write(path.join(dir, tsconfig[0].file), tsconfig[0].text);

    const npmLog = path.join(work, `${kind}-npm.log`);
    const r = run("bash", ["-euo", "pipefail", "-c", commands[0].text], {
      cwd: dir,
      env: { ...process.env, PATH: `${here}/bin:${work}/bin:${process.env.PATH}`, CONSUMER_NPM_LOG: npmLog },
    });
    if (!check(`${kind}: the guide's commands run`, r.status === 0, r.all)) continue;
    write(path.join(dir, files[0].file), files[0].text);
    write(path.join(dir, "page.html"), page(kind === "css" ? files[0].file : "dist/index.css"));

    const npm = fs.existsSync(npmLog) ? read(npmLog) : "";
    check(`${kind}: add installs @tessaril-ui/react and what the recipes import with the project's npm`,
          npm.split("\n").includes("install @tessaril-ui/react class-variance-authority"), npm);
    const ext = kind === "scss" ? "scss" : "css";
    const expected = [...COMPONENT_FILES.map((f) => `src/components/${f}`),
                      "src/components/button.contract.json", "src/components/switch.contract.json",
                      `${STYLES}/button/styles.${ext}`, `${STYLES}/switch/styles.${ext}`];
    const missing = expected.filter((f) => !fs.existsSync(path.join(dir, f)));
    check(`${kind}: the components sit in the folder that tsconfig.json maps`, missing.length === 0,
          `missing: ${missing.join(", ")}`);
    if (kind === "tailwind") {
      check("tailwind: add printed the wiring that the guide's entry starts with",
            r.out.includes(`\n${WIRING.join("\n")}\n`) && files[0].text.startsWith(`${WIRING.join("\n")}\n`), r.out);
    }
  }
  write(path.join(work, "check.html"), CHECK_PAGE);
}

// Each $tessaril-x of a file, read through @use, must be var(--tessaril-x).
function checkScssVariables(sass, dir, files) {
  const names = files.map((f) => [...read(path.join(dir, f)).matchAll(/^\$tessaril-([\w-]+):/gm)].map((m) => m[1]));
  const probe = files.map((f, i) => `@use "${f.replace(/\.scss$/, "")}" as m${i};`).join("\n") + "\n" +
                files.map((_, i) => `.probe-${i} {\n${names[i].map((n) => `  x-${n}: m${i}.$tessaril-${n};\n`).join("")}}\n`).join("");
  write(path.join(dir, "probe.scss"), probe);
  const r = run(sass, ["--no-source-map", "probe.scss"], { cwd: dir });
  if (!check("scss: a stylesheet that @uses every SCSS file compiles", r.status === 0, r.all)) return;
  files.forEach((f, i) => {
    const rule = r.out.match(new RegExp(`\\.probe-${i} \\{([^}]*)\\}`));
    const got = new Map([...(rule ? rule[1] : "").matchAll(/x-([\w-]+): ([^;]*);/g)].map((m) => [m[1], m[2]]));
    const wrong = names[i].filter((n) => got.get(n) !== `var(--tessaril-${n})`);
    check(`scss: each of the ${names[i].length} $tessaril- variables of ${f} is its custom property`,
          names[i].length > 0 && wrong.length === 0, `wrong: ${wrong.slice(0, 5).join(", ")}`);
  });
}

function scss() {
  const sass = tool("sass");
  const dir = project("scss");
  const files = [`${STYLES}/tokens.scss`, `${STYLES}/theme.scss`, `${STYLES}/button/styles.scss`,
                 `${STYLES}/switch/styles.scss`];
  for (const f of files) {
    const r = run(sass, ["--no-source-map", f], { cwd: dir });
    check(`scss: dart-sass compiles ${f}`, r.status === 0 && r.out.includes("@layer tessaril."), r.all);
  }
  const r = run(sass, ["--no-source-map", "src/index.scss", "dist/index.css"], { cwd: dir });
  if (check("scss: dart-sass compiles the guide's entry", r.status === 0, r.all)) {
    check("scss: the compiled entry declares the layer order first",
          read(path.join(dir, "dist/index.css")).startsWith(`${LAYER_ORDER}\n`));
  }
  checkScssVariables(sass, dir, files);
}

function tailwind() {
  const cli = tool("tailwindcss");
  const dir = project("tailwind");
  const r = run(cli, ["-i", "src/index.css", "-o", "dist/index.css"], { cwd: dir });
  if (!check("tailwind: the Tailwind CLI compiles the guide's entry", r.status === 0, r.all)) return;
  const css = read(path.join(dir, "dist/index.css"));
  // Cascade layers rank by their first mention; a dotted name is a layer inside the first part.
  const order = [];
  for (const [, names] of css.matchAll(/^@layer ([^{;]+)/gm)) {
    for (const name of names.split(",").map((n) => n.trim().split(".")[0])) {
      if (!order.includes(name)) order.push(name);
    }
  }
  check("tailwind: the tessaril layer sits between components and utilities",
        order.join(" ").includes("components tessaril utilities"), order.join(", "));
  check("tailwind: the token values, theme and components sit in the tessaril layer",
        /@layer tessaril\.tokens \{/.test(css) && /@layer tessaril\.theme \{/.test(css) &&
        /@layer tessaril\.base \{\s*\.tessaril-button \{/.test(css));
  check("tailwind: utilities read the --tessaril- property where the element is",
        /\.dark\\:bg-brand-900[^{]*\{\s*background-color: var\(--tessaril-color-brand-900\)/.test(css) &&
        /\.bg-white \{\s*background-color: var\(--tessaril-color-white\)/.test(css));
}

function types() {
  const tsc = tool("tsc");
  const dir = project("tailwind");
  // Files on the command line, so the guide's tsconfig.json (a list of references) stays out.
  const options = ["--ignoreConfig", "--noEmit", "--strict", "--jsx", "react-jsx", "--target", "es2022", "--module", "esnext",
                   "--moduleResolution", "bundler"];
  const components = COMPONENT_FILES.map((f) => `src/components/${f}`);
  write(path.join(dir, "src/probe/usage.tsx"),
        'import { Button } from "../components/button";\nimport { Switch } from "../components/switch";\n\n' +
        'export const views = [\n  <Button variant="danger" size="sm" onClick={() => {}}>Delete</Button>,\n' +
        '  <Switch defaultChecked onCheckedChange={(on: boolean) => on} />,\n];\n');
  const r = run(tsc, [...options, ...components, "src/probe/usage.tsx"], { cwd: dir });
  check("types: tsc --strict accepts the copied .tsx and .recipe.ts files and their use", r.status === 0, r.all);
  write(path.join(dir, "src/probe/misuse.tsx"),
        'import { Button } from "../components/button";\n\nexport const view = <Button variant="huge" />;\n');
  const bad = run(tsc, [...options, "src/probe/misuse.tsx"], { cwd: dir });
  check("types: a variant the recipe does not know is a type error",
        bad.status !== 0 && bad.out.includes("misuse.tsx") && bad.out.includes('"huge"'), bad.all);
}

function serve(root) {
  const types = { ".html": "text/html", ".css": "text/css" };
  const server = http.createServer((req, res) => {
    const file = path.join(root, path.normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "content-type": types[path.extname(file)] ?? "application/octet-stream" });
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function browser() {
  const chromium = ["/usr/bin/chromium", "/usr/bin/chromium-browser"].find((f) => fs.existsSync(f));
  if (!chromium) fatal("chromium is missing: run scripts/setup.sh");
  for (const kind of ["scss", "tailwind"]) {
    if (!fs.existsSync(path.join(project(kind), "dist/index.css"))) fatal(`the ${kind} step left no stylesheet`);
  }
  const server = await serve(path.resolve(work));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tessaril-chromium-"));
  const url = `http://127.0.0.1:${server.address().port}/check.html`;
  const args = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                `--user-data-dir=${profile}`, "--virtual-time-budget=10000", "--dump-dom", url];
  const dom = await new Promise((resolve) => {
    const child = spawn(chromium, args, { stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    let err = "";
    child.stdout.on("data", (d) => (out += d));
    child.stderr.on("data", (d) => (err += d));
    const timer = setTimeout(() => child.kill("SIGKILL"), 60_000);
    child.on("close", (status) => {
      clearTimeout(timer);
      resolve({ status, out, err });
    });
  });
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  const found = dom.out.match(/<pre id="result">([^<]*)<\/pre>/);
  if (!found || !found[1]) fatal(`chromium gave no result (status ${dom.status})\n${dom.err.slice(-2000)}`);
  const result = JSON.parse(found[1].replaceAll("&quot;", '"').replaceAll("&amp;", "&"));
  fs.writeFileSync(path.join(work, "browser-result.json"), `${JSON.stringify(result, null, 2)}\n`);

  const colour = (kind, mode, id, hex) =>
    check(`browser ${kind}: ${mode} page, #${id} is ${hex}`, result[kind][mode][id] === rgb(hex), result[kind][mode][id]);
  for (const kind of KINDS) {
    colour(kind, "light", "button", BRAND_500);
    colour(kind, "dark", "button", BRAND_500);
    colour(kind, "light", "thumb", LIGHT_SURFACE);
    colour(kind, "light", "area-thumb", DARK_SURFACE);
    colour(kind, "dark", "thumb", DARK_SURFACE);
    const { buttonHeight, compactHeight, switchWidth } = result[kind];
    check(`browser ${kind}: a md button is 40px high, 32px in a compact area`,
          buttonHeight === 40 && compactHeight === 32, `${buttonHeight}px, ${compactHeight}px`);
    check(`browser ${kind}: the switch has a width`, switchWidth > 0, `${switchWidth}px`);
  }
  colour("tailwind", "light", "brand-900", LIGHT_BRAND_900);
  colour("tailwind", "light", "area-brand-900", DARK_BRAND_900);
  colour("tailwind", "light", "area-dark-brand-900", DARK_BRAND_900);
  colour("tailwind", "dark", "dark-brand-900", DARK_BRAND_900);
  colour("tailwind", "dark", "brand-900", DARK_BRAND_900);
  colour("tailwind", "light", "white", TOKEN_WHITE);
  colour("tailwind", "light", "utility-button", LIGHT_BRAND_900);
  check("browser tailwind: light page, dark:bg-brand-900 outside a dark area sets nothing",
        result.tailwind.light["dark-brand-900"] === "rgba(0, 0, 0, 0)", result.tailwind.light["dark-brand-900"]);
}

const steps = { project: buildProjects, scss, tailwind, types, browser };
if (!steps[step] || !tessaril || !work || !readme) {
  fatal(`usage: node consumers.mjs ${Object.keys(steps).join("|")} <tessaril> <work folder> <README.md>`);
}
await steps[step]();
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
