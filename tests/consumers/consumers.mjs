// Consumer tests. The README guide's own command, file and change blocks build one project of
// each kind (plain CSS, SCSS, Tailwind v4) from Vite's React + TypeScript template with the real
// tessaril, up to the template's own `npm run build`; then the real tools that read its outputs
// check them: dart-sass, the Tailwind v4 CLI, tsc, and headless Chromium.
//
//   node consumers.mjs <step> <tessaril binary> <runs folder> <README.md>
//
// Steps: "project" follows the guide for each kind (the others need it); "scss", "tailwind" and
// "types" run one tool each; "browser" renders the built pages (also with hover and press held
// on their filled buttons), and a probe page of each kind with the scss and tailwind steps'
// stylesheets; "clean" comes last. A missing tool fails its step; nothing is ever skipped.
//
// The steps of one run (one ctest process, or one shell by hand) share a work folder in the runs
// folder, named after the process that starts them, so that two runs of one build tree at once
// leave each other alone. "clean" removes it when every step passed and keeps it when one
// failed, until "project" of a later run removes the folders of runs that have ended.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
// Absolute, so that they hold in the projects' folders too.
const [step, tessaril, runs, readme] = process.argv.slice(2).map((a, i) => (i > 0 ? path.resolve(a) : a));
const KINDS = ["css", "scss", "tailwind"];
const STYLES = "src/styles/tessaril";
const COMPONENT_FILES = ["button.tsx", "button.recipe.ts", "switch.tsx", "switch.recipe.ts"];
// What `npm create vite@latest my-app -- --template react-ts` leaves, from create-vite 9.3.0.
const TEMPLATE = path.join(here, "template", "react-ts");
// The template's linter: no step of the guide runs it, so it is not pinned.
const UNUSED_TEMPLATE_PACKAGES = ["oxlint"];
// Where the scss and tailwind steps compile the entry for the probe page: dist/ is Vite's.
const PROBE_CSS = "probe/index.css";

// The brand of the guide's theme command, and what the tool's palettes make of it.
const BRAND_500 = "#0a7755";
const LIGHT_BRAND_900 = "#000701";
const DARK_BRAND_900 = "#cef6e3";
const TOKEN_WHITE = "#ebebeb";  // --tessaril-color-white, in place of Tailwind's #fff
const LIGHT_SURFACE = "#ffffff";
const DARK_SURFACE = "#141414";
const ABSOLUTE_WHITE = "#ffffff";  // the danger label
// The filled buttons at rest, under the pointer and pressed: the fill darkens in both modes
// behind a label that stays light.
const FILLS = {
  light: {
    primary: { label: TOKEN_WHITE, default: BRAND_500, hover: "#00583c", press: "#00331d" },
    danger: { label: ABSOLUTE_WHITE, default: "#db2424", hover: "#ad0b12", press: "#780000" },
  },
  dark: {
    primary: { label: TOKEN_WHITE, default: BRAND_500, hover: "#00472f", press: "#003522" },
    danger: { label: ABSOLUTE_WHITE, default: "#db2424", hover: "#850001", press: "#620000" },
  },
};
// The neutral roles of the token values: text and grounds, light and dark.
const LIGHT_TEXT = "#121418";
const DARK_TEXT = "#e5ecf6";
const DARK_SECONDARY_TEXT = "#b4b9c2";
const LIGHT_SECONDARY_ACTION = "#d3dae3";
const DARK_SECONDARY_ACTION = "#1e2126";
const LIGHT_BORDER_STRONG = "#6f747b";
const DARK_BORDER_STRONG = "#747980";
// Button heights by size in the default density.
const HEIGHTS = { xs: 24, sm: 32, md: 40, lg: 48, xl: 56 };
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

// When the process started, as text, or null when it is gone: with its number it names the
// process, since a number may come back for a later one.
function started(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2).split(" ")[19];
  } catch {
    return null;
  }
}
const work = runs && path.join(runs, `run-${process.ppid}-${started(process.ppid)}`);
const FAILED_MARK = "failed";

function removeEndedRuns() {
  for (const name of fs.existsSync(runs) ? fs.readdirSync(runs) : []) {
    const run = name.match(/^run-(\d+)-(\d+)$/);
    if (run && started(Number(run[1])) !== run[2]) fs.rmSync(path.join(runs, name), { recursive: true, force: true });
  }
}

function clean() {
  if (fs.existsSync(path.join(work, FAILED_MARK))) {
    console.log(`a step failed: its projects are kept in ${work}`);
  } else {
    fs.rmSync(work, { recursive: true, force: true });
  }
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

// Links a pinned package into a project's node_modules, as npm would have installed it.
function link(dir, name) {
  const pinned = path.join(here, "node_modules", name);
  if (!fs.existsSync(pinned)) fatal(`${name} is not among the pinned consumer packages: run scripts/setup.sh`);
  fs.mkdirSync(path.join(dir, "node_modules", path.dirname(name)), { recursive: true });
  fs.symlinkSync(pinned, path.join(dir, "node_modules", name));
}

// The blocks of the guide that carry a marker line before them, in the order of the guide:
// "<!-- consumer-test: KIND run -->" before a shell block, "<!-- consumer-test: KIND write
// PATH -->" before the text of a file, "<!-- consumer-test: KIND edit PATH -->" before a change
// to a file. KIND is a kind of project, or "all".
function guideBlocks() {
  const marker = /<!-- consumer-test: (\S+) (run|write|edit)(?: (\S+))? -->\n```[^\n]*\n([\s\S]*?)```\n/g;
  return [...read(readme).matchAll(marker)].map(([, kind, action, file, text]) => ({ kind, action, file, text }));
}

// A change block: lines that begin with "-" leave, lines with "+" arrive, lines with " " stay.
// The "-" and " " lines must stand together, as whole lines, exactly once in the file; null
// when they do not.
function applyChange(before, change) {
  const lines = change.replace(/\n$/, "").split("\n");
  const from = `\n${lines.filter((l) => !l.startsWith("+")).map((l) => l.slice(1)).join("\n")}\n`;
  const to = `\n${lines.filter((l) => !l.startsWith("-")).map((l) => l.slice(1)).join("\n")}\n`;
  const text = `\n${before}`;
  const at = text.indexOf(from);
  if (at < 0 || text.indexOf(from, at + 1) >= 0) return null;
  return (text.slice(0, at) + to + text.slice(at + from.length)).slice(1);
}

function rgb(hex) {
  const n = (i) => parseInt(hex.slice(i, i + 2), 16);
  return `rgb(${n(1)}, ${n(3)}, ${n(5)})`;
}

// A page of the test's own, with the project's stylesheet: component classes, Tailwind
// utilities and colour roles in light, dark, nested and compact areas.
function page(stylesheet) {
  const button = 'class="tessaril-button tessaril-button--primary tessaril-button--md"';
  return `<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>consumer check</title><link rel="stylesheet" href="${stylesheet}">
<style>
.role { color: var(--tessaril-content-primary); background-color: var(--tessaril-surface-default); }
.role-secondary { color: var(--tessaril-content-secondary); }
</style></head>
<body>
<button id="button" ${button}>Save</button>
<button id="utility-button" ${button.slice(0, -1)} bg-brand-900">Save</button>
<button id="switch" class="tessaril-switch" role="switch"><span id="thumb" class="tessaril-switch__thumb"></span></button>
<div id="brand-900" class="bg-brand-900">900</div>
<div id="dark-brand-900" class="dark:bg-brand-900">dark 900</div>
<div id="white" class="bg-white">white</div>
<p id="text" class="role">text</p>
<section data-theme="dark">
  <div id="area-brand-900" class="bg-brand-900">900</div>
  <div id="area-dark-brand-900" class="dark:bg-brand-900">dark 900</div>
  <button class="tessaril-switch" role="switch"><span id="area-thumb" class="tessaril-switch__thumb"></span></button>
  <p id="area-text" class="role">text</p>
  <p id="area-secondary" class="role-secondary">secondary text</p>
  <div data-theme="light"><div data-theme="dark"><p id="nested-text" class="role">text</p></div></div>
</section>
<section data-density="compact">
  <button id="compact-button" ${button}>Save</button>
</section>
</body>
</html>
`;
}

// Reads every project's probe page in one load: light, then with data-theme="dark" on <html>.
const PROBE_CHECK = `<!doctype html>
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
    const style = (id) => doc.defaultView.getComputedStyle(doc.getElementById(id));
    const box = (id) => doc.getElementById(id).getBoundingClientRect();
    const colours = () => ({
      ...Object.fromEntries(
        ["button", "utility-button", "thumb", "area-thumb", "brand-900", "dark-brand-900",
         "area-brand-900", "area-dark-brand-900", "white", "area-text"].map((id) => [id, style(id).backgroundColor])),
      ...Object.fromEntries(
        ["text", "area-text", "area-secondary", "nested-text"].map((id) => [id + ":text", style(id).color])),
    });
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

// Served beside a built page: loads it, waits for React to render it, reads both areas, then
// turns the light area's second switch on.
const APP_CHECK = `<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>built page check</title></head>
<body>
<iframe id="app" src="/index.html" width="1100" height="1000"></iframe>
<pre id="result"></pre>
<script>
const frame = document.getElementById("app");
const report = (value) => { document.getElementById("result").textContent = JSON.stringify(value); };
function read() {
  const doc = frame.contentDocument;
  const areas = doc ? [...doc.querySelectorAll("section.area")] : [];
  if (areas.length !== 2) return false;
  const style = (element) => doc.defaultView.getComputedStyle(element);
  const area = (element) => {
    const primary = element.querySelector(".tessaril-button--primary.tessaril-button--md");
    const secondary = element.querySelector(".tessaril-button--secondary.tessaril-button--md");
    const [on, off] = element.querySelectorAll("[role=switch]");
    const thumb = (s) => s.querySelector(".tessaril-switch__thumb").getBoundingClientRect().left -
                         s.getBoundingClientRect().left;
    const heights = Object.fromEntries(${JSON.stringify(Object.keys(HEIGHTS))}.map((size) =>
      [size, [...element.querySelectorAll(".tessaril-button--" + size)].map((b) => b.getBoundingClientRect().height)]));
    // The heading and the rows, top to bottom.
    const boxes = [...element.children].map((child) => child.getBoundingClientRect());
    return {
      background: style(element).backgroundColor, text: style(element.querySelector("h1")).color,
      gaps: boxes.slice(1).map((box, i) => box.top - boxes[i].bottom),
      headingSize: parseFloat(style(element.querySelector("h1")).fontSize), textSize: parseFloat(style(element).fontSize),
      primary: style(primary).backgroundColor, primaryText: style(primary).color,
      secondary: style(secondary).backgroundColor, secondaryText: style(secondary).color,
      buttons: element.querySelectorAll(".tessaril-button").length, heights,
      on: style(on).backgroundColor, off: style(off).backgroundColor, onThumb: thumb(on), offThumb: thumb(off),
    };
  };
  const [light, dark] = areas.map(area);
  const off = areas[0].querySelectorAll("[role=switch]")[1];
  off.click();
  setTimeout(() => {
    // The track's colour eases in; a headless page need not run the clock that moves it.
    for (const transition of doc.getAnimations()) transition.finish();
    report({ light, dark, clicked: { state: off.dataset.state, background: style(off).backgroundColor } });
  }, 100);
  return true;
}
function poll(tries) {
  if (read()) return;
  if (tries === 0) report({ error: "the page rendered no areas" });
  else setTimeout(() => poll(tries - 1), 100);
}
frame.addEventListener("load", () => poll(50));
</script>
</body>
</html>
`;

// The environment of a run whose npm is the stand-in of bin/, which notes each call in `log`;
// the folders of `extraPath` come next on the search path.
function npmEnv(log, extraPath = []) {
  return { ...process.env, PATH: [`${here}/bin`, ...extraPath, process.env.PATH].join(":"), CONSUMER_NPM_LOG: log };
}

// The guide's blocks for one kind of project, in order, from the template on.
function followGuide(kind, blocks) {
  const dir = project(kind);
  fs.cpSync(TEMPLATE, dir, { recursive: true });
  const template = JSON.parse(read(path.join(dir, "package.json")));
  for (const name of Object.keys({ ...template.dependencies, ...template.devDependencies })) {
    if (!UNUSED_TEMPLATE_PACKAGES.includes(name)) link(dir, name);
  }
  const npmLog = path.join(work, `${kind}-npm.log`);
  const env = npmEnv(npmLog, [`${work}/bin`]);
  let out = "";
  for (const b of blocks.filter((b) => b.kind === "all" || b.kind === kind)) {
    const file = b.file && path.join(dir, b.file);
    if (b.action === "write") {
      write(file, b.text);
    } else if (b.action === "edit") {
      const changed = fs.existsSync(file) ? applyChange(read(file), b.text) : null;
      if (!check(`${kind}: the guide's change to ${b.file} applies`, changed !== null, b.text)) return null;
      write(file, changed);
    } else {
      const r = run("bash", ["-euo", "pipefail", "-c", b.text], { cwd: dir, env });
      out += r.out;
      if (!check(`${kind}: the guide's commands run: ${b.text.split("\n")[0]}`, r.status === 0, r.all)) return null;
    }
  }
  return { out, npm: fs.existsSync(npmLog) ? read(npmLog).split("\n") : [] };
}

function buildProjects() {
  removeEndedRuns();
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(path.join(work, "bin"), { recursive: true });
  if (!fs.existsSync(tessaril)) fatal(`no tessaril binary at ${tessaril}`);
  fs.symlinkSync(path.resolve(tessaril), path.join(work, "bin", "tessaril"));
  const blocks = guideBlocks();
  for (const kind of ["all", ...KINDS]) {
    if (!blocks.some((b) => b.kind === kind)) fatal(`the guide has no ${kind} blocks`);
  }

  for (const kind of KINDS) {
    const guide = followGuide(kind, blocks);
    if (!guide) continue;
    const dir = project(kind);
    check(`${kind}: the project installs what the recipes import, and asks npm for nothing unpublished`,
          guide.npm.includes("install class-variance-authority") &&
            !guide.npm.some((line) => line.includes("@tessaril-ui/react")), guide.npm.join("\n"));
    const ext = kind === "scss" ? "scss" : "css";
    const expected = [...COMPONENT_FILES.map((f) => `src/components/${f}`),
                      "src/components/button.contract.json", "src/components/switch.contract.json",
                      `${STYLES}/button/styles.${ext}`, `${STYLES}/switch/styles.${ext}`,
                      `${STYLES}/tokens.${ext}`, `${STYLES}/theme.${ext}`];
    const missing = expected.filter((f) => !fs.existsSync(path.join(dir, f)));
    check(`${kind}: the components sit in the folder that tsconfig.json maps`, missing.length === 0,
          `missing: ${missing.join(", ")}`);
    const assets = fs.existsSync(path.join(dir, "dist/assets")) ? fs.readdirSync(path.join(dir, "dist/assets")) : [];
    check(`${kind}: npm run build leaves the page, its script and its stylesheet in dist/`,
          fs.existsSync(path.join(dir, "dist/index.html")) && assets.some((f) => f.endsWith(".js")) &&
            assets.some((f) => f.endsWith(".css")), assets.join(", "));
    if (kind === "tailwind") {
      const entry = blocks.find((b) => b.kind === "tailwind" && b.file === "src/index.css");
      check("tailwind: add printed the wiring that the guide's entry starts with",
            guide.out.includes(`\n${WIRING.join("\n")}\n`) && entry.text.startsWith(`${WIRING.join("\n")}\n`), guide.out);
    }
    write(path.join(dir, "page.html"), page(kind === "css" ? "src/index.css" : PROBE_CSS));
  }
  write(path.join(work, "check.html"), PROBE_CHECK);
  checkPlainAdd();
}

// Until @tessaril-ui/react is published, a plain add fails at the install and copies nothing.
function checkPlainAdd() {
  const dir = path.join(work, "plain-add");
  write(path.join(dir, "package.json"), '{\n  "name": "plain-add",\n  "private": true\n}\n');
  const npmLog = path.join(work, "plain-add-npm.log");
  const env = npmEnv(npmLog);
  const init = run(tessaril, ["init", "--yes"], { cwd: dir, env });
  const add = run(tessaril, ["add", "button", "switch"], { cwd: dir, env });
  check("plain add: npm does not find @tessaril-ui/react, add fails with status 10 and copies nothing",
        init.status === 0 && add.status === 10 &&
          add.err.endsWith("tessaril: failed to install @tessaril-ui/react, class-variance-authority with npm: " +
                           "`npm` exited with exit status: 1\n") &&
          add.err.includes("404") && fs.readdirSync(dir).sort().join(" ") === "package.json tessaril.json",
        `${init.all}${add.all}${fs.readdirSync(dir).join(" ")}`);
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
  const r = run(sass, ["--no-source-map", "src/index.scss", PROBE_CSS], { cwd: dir });
  if (check("scss: dart-sass compiles the guide's entry", r.status === 0, r.all)) {
    check("scss: the compiled entry declares the layer order first",
          read(path.join(dir, PROBE_CSS)).startsWith(`${LAYER_ORDER}\n`));
  }
  checkScssVariables(sass, dir, files);
}

function tailwind() {
  const cli = tool("tailwindcss");
  const dir = project("tailwind");
  const r = run(cli, ["-i", "src/index.css", "-o", PROBE_CSS], { cwd: dir });
  if (!check("tailwind: the Tailwind CLI compiles the guide's entry", r.status === 0, r.all)) return;
  const css = read(path.join(dir, PROBE_CSS));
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

// The wrappers are copied into projects although the package they import is not published:
// they are checked against a typed stub of it, apart from the guide's projects.
function types() {
  const tsc = tool("tsc");
  const dir = path.join(work, "types");
  fs.rmSync(dir, { recursive: true, force: true });
  for (const f of COMPONENT_FILES) {
    const copied = path.join(project("tailwind"), "src/components", f);
    if (!fs.existsSync(copied)) fatal(`the project step left no ${copied}`);
    write(path.join(dir, "src/components", f), read(copied));
  }
  for (const name of ["@types/react", "class-variance-authority"]) link(dir, name);
  fs.cpSync(path.join(here, "stub", "tessaril-ui-react"), path.join(dir, "node_modules/@tessaril-ui/react"),
            { recursive: true });
  // Files on the command line, so that no tsconfig.json takes part.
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

// The address of a page of the server.
function urlOf(server, page) {
  return `http://127.0.0.1:${server.address().port}${page}`;
}

// Serves a folder on a free port of 127.0.0.1, and the given pages beside its files.
function serve(root, pages = {}) {
  const types = { ".html": "text/html", ".css": "text/css", ".js": "text/javascript", ".svg": "image/svg+xml" };
  const server = http.createServer((req, res) => {
    const at = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (pages[at]) {
      res.writeHead(200, { "content-type": "text/html" }).end(pages[at]);
      return;
    }
    const file = path.join(root, path.normalize(at));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "content-type": types[path.extname(file)] ?? "application/octet-stream" });
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// Starts headless Chromium on a profile of its own in the work folder, which goes when the
// browser exits. The profile is also its working folder and, named ".", its TMPDIR: the socket
// folders it makes there (org.chromium.Chromium.*, left behind by a killed browser) go with the
// profile, and their paths fit in a socket address whatever the length of the user's TMPDIR.
function startChromium(args, stdio) {
  const binary = ["/usr/bin/chromium", "/usr/bin/chromium-browser"].find((f) => fs.existsSync(f));
  if (!binary) fatal("chromium is missing: run scripts/setup.sh");
  const profile = fs.mkdtempSync(path.join(work, "chromium-"));
  const child = spawn(binary, ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                               "--disable-background-networking", "--disable-component-update", "--disable-sync",
                               `--user-data-dir=${profile}`, ...args],
                      { stdio, cwd: profile, env: { ...process.env, TMPDIR: "." } });
  const timer = setTimeout(() => child.kill("SIGKILL"), 60_000);
  const exited = new Promise((resolve) => {
    child.on("close", (status) => {
      clearTimeout(timer);
      fs.rmSync(profile, { recursive: true, force: true });
      resolve(status);
    });
  });
  return { child, exited };
}

// Loads a page of the server in headless Chromium and returns what it wrote into #result.
async function render(server, page) {
  const url = urlOf(server, page);
  const { child, exited } = startChromium(["--virtual-time-budget=10000", "--dump-dom", url], ["ignore", "pipe", "pipe"]);
  let out = "";
  let err = "";
  child.stdout.on("data", (d) => (out += d));
  child.stderr.on("data", (d) => (err += d));
  const status = await exited;
  const found = out.match(/<pre id="result">([^<]*)<\/pre>/);
  if (!found || !found[1]) fatal(`chromium gave no result for ${url} (status ${status})\n${err.slice(-2000)}`);
  return JSON.parse(found[1].replaceAll("&quot;", '"').replaceAll("&amp;", "&"));
}

// Opens a page of the server in headless Chromium under the DevTools protocol, which can hold an
// element in :hover or :active as a pointer would. The messages are JSON texts, each ended by a
// NUL byte, on the browser's descriptors 3 (to it) and 4 (from it).
async function openWithDevTools(server, page) {
  const { child, exited } = startChromium(["--remote-debugging-pipe", "about:blank"],
                                          ["ignore", "ignore", "pipe", "pipe", "pipe"]);
  let err = "";
  child.stderr.on("data", (d) => (err += d));
  const replies = new Map();
  let next = 1;
  let received = "";
  child.stdio[4].setEncoding("utf8");
  child.stdio[4].on("data", (d) => {
    received += d;
    let end;
    while ((end = received.indexOf("\0")) >= 0) {
      const message = JSON.parse(received.slice(0, end));
      received = received.slice(end + 1);
      replies.get(message.id)?.(message);
      replies.delete(message.id);
    }
  });
  exited.then((status) => {
    if (replies.size > 0) fatal(`chromium exited (status ${status}) before it answered\n${err.slice(-2000)}`);
  });
  const call = (method, params, sessionId) => new Promise((resolve) => {
    const id = next++;
    replies.set(id, (message) => {
      if (message.error) fatal(`chromium: ${method}: ${message.error.message}\n${err.slice(-2000)}`);
      resolve(message.result);
    });
    child.stdio[3].write(`${JSON.stringify({ id, method, params, sessionId })}\0`);
  });
  const url = urlOf(server, page);
  const { targetId } = await call("Target.createTarget", { url });
  const { sessionId } = await call("Target.attachToTarget", { targetId, flatten: true });
  return {
    call: (method, params = {}) => call(method, params, sessionId),
    close: () => {
      child.kill();
      return exited;
    },
  };
}

// The md primary and danger buttons of each area of a built page at rest, under the pointer and
// pressed.
async function filledButtonStates(server) {
  const page = await openWithDevTools(server, "/index.html");
  const evaluate = async (expression) =>
    (await page.call("Runtime.evaluate", { expression, returnByValue: true })).result.value;
  for (let tries = 100; !(await evaluate('document.querySelectorAll("section.area").length === 2')); tries--) {
    if (tries === 0) fatal("the built page rendered no areas under the DevTools protocol");
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  await page.call("DOM.enable");
  await page.call("CSS.enable");
  const { root } = await page.call("DOM.getDocument", { depth: 0 });
  const { nodeIds: areas } = await page.call("DOM.querySelectorAll", { nodeId: root.nodeId, selector: "section.area" });
  const result = {};
  for (const [mode, area] of [["light", areas[0]], ["dark", areas[1]]]) {
    result[mode] = {};
    for (const intent of Object.keys(FILLS[mode])) {
      const selector = `.tessaril-button--${intent}.tessaril-button--md`;
      const { nodeId } = await page.call("DOM.querySelector", { nodeId: area, selector });
      const { object } = await page.call("DOM.resolveNode", { nodeId });
      result[mode][intent] = {};
      for (const [state, classes] of [["default", []], ["hover", ["hover"]], ["press", ["hover", "active"]]]) {
        await page.call("CSS.forcePseudoState", { nodeId, forcedPseudoClasses: classes });
        // The colours ease in; a headless page need not run the clock that moves them.
        const read = await page.call("Runtime.callFunctionOn", {
          objectId: object.objectId, returnByValue: true, functionDeclaration: `function () {
            for (const transition of document.getAnimations()) transition.finish();
            const style = getComputedStyle(this);
            return { fill: style.backgroundColor, border: style.borderTopColor, label: style.color };
          }` });
        result[mode][intent][state] = read.result.value;
      }
    }
  }
  await page.close();
  return result;
}

// The WCAG 2 contrast ratio of two computed colours ("rgb(r, g, b)").
function contrast(a, b) {
  const luminance = (colour) => {
    const [r, g, bl] = colour.match(/\d+/g).map((c) => Number(c) / 255)
      .map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high + 0.05) / (low + 0.05);
}

function checkProbePages(result) {
  const colour = (kind, mode, id, hex) =>
    check(`browser ${kind}: ${mode} probe page, #${id} is ${hex}`, result[kind][mode][id] === rgb(hex), result[kind][mode][id]);
  for (const kind of KINDS) {
    colour(kind, "light", "button", BRAND_500);
    colour(kind, "dark", "button", BRAND_500);
    colour(kind, "light", "thumb", LIGHT_SURFACE);
    colour(kind, "light", "area-thumb", DARK_SURFACE);
    colour(kind, "dark", "thumb", DARK_SURFACE);
    // Text in the colour roles: the light colour inside a dark area, a nested one too.
    colour(kind, "light", "text:text", LIGHT_TEXT);
    colour(kind, "light", "area-text:text", DARK_TEXT);
    colour(kind, "light", "area-text", DARK_SURFACE);
    colour(kind, "light", "area-secondary:text", DARK_SECONDARY_TEXT);
    colour(kind, "light", "nested-text:text", DARK_TEXT);
    colour(kind, "dark", "text:text", DARK_TEXT);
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
  check("browser tailwind: light probe page, dark:bg-brand-900 outside a dark area sets nothing",
        result.tailwind.light["dark-brand-900"] === "rgba(0, 0, 0, 0)", result.tailwind.light["dark-brand-900"]);
}

// The guide's page as `npm run build` left it.
function checkBuiltPage(kind, result) {
  if (!check(`browser ${kind}: the built page renders its two areas`, !result.error, result.error)) return;
  const expected = {
    light: { background: LIGHT_SURFACE, text: LIGHT_TEXT, primary: BRAND_500, primaryText: TOKEN_WHITE,
             secondary: LIGHT_SECONDARY_ACTION, secondaryText: LIGHT_TEXT, on: BRAND_500, off: LIGHT_BORDER_STRONG },
    dark: { background: DARK_SURFACE, text: DARK_TEXT, primary: BRAND_500, primaryText: TOKEN_WHITE,
            secondary: DARK_SECONDARY_ACTION, secondaryText: DARK_TEXT, on: BRAND_500, off: DARK_BORDER_STRONG },
  };
  for (const [mode, colours] of Object.entries(expected)) {
    const got = result[mode];
    const wrong = Object.entries(colours).filter(([key, hex]) => got[key] !== rgb(hex));
    check(`browser ${kind}: built page, ${mode} area: ground, text, brand on the primary button, secondary button, switch on and off`,
          wrong.length === 0, wrong.map(([key, hex]) => `${key}: ${got[key]}, not ${rgb(hex)}`).join("\n"));
    const heights = Object.entries(HEIGHTS).filter(([size, px]) =>
      got.heights[size].length === 0 || got.heights[size].some((h) => h !== px));
    check(`browser ${kind}: built page, ${mode} area: 21 buttons, every size at its height`,
          got.buttons === 21 && heights.length === 0, JSON.stringify({ buttons: got.buttons, heights: got.heights }));
    check(`browser ${kind}: built page, ${mode} area: the thumb of the switch that is on sits further along`,
          got.onThumb > got.offThumb, `${got.onThumb}px, ${got.offThumb}px`);
    // A project's base styles may take the margins and sizes of headings and paragraphs away
    // (Tailwind's do); the page's own rules must still part the rows and set the heading apart.
    check(`browser ${kind}: built page, ${mode} area: the heading and the five rows of buttons do not touch`,
          got.gaps.length === 5 && got.gaps.every((gap) => gap > 0), `gaps: ${got.gaps.join(", ")}px`);
    check(`browser ${kind}: built page, ${mode} area: the heading is larger than the text`,
          got.headingSize > got.textSize, `${got.headingSize}px, ${got.textSize}px`);
  }
  check(`browser ${kind}: built page, a click turns the switch on`,
        result.clicked.state === "checked" && result.clicked.background === rgb(BRAND_500), JSON.stringify(result.clicked));
}

// The built page's filled buttons with hover and press held.
function checkFilledButtons(kind, result) {
  for (const [mode, intents] of Object.entries(FILLS)) {
    for (const [intent, expected] of Object.entries(intents)) {
      const got = result[mode][intent];
      const wrong = ["default", "hover", "press"].filter((state) =>
        got[state].fill !== rgb(expected[state]) || got[state].border !== rgb(expected[state]) ||
        got[state].label !== rgb(expected.label));
      check(`browser ${kind}: built page, ${mode} area: hover and press darken the ${intent} button's fill and border`,
            wrong.length === 0, JSON.stringify(got));
      const ratios = ["hover", "press"].map((state) => contrast(got[state].label, got[state].fill));
      check(`browser ${kind}: built page, ${mode} area: the ${intent} label reads at 4.5:1 or more under the pointer and pressed`,
            ratios.every((ratio) => ratio >= 4.5), ratios.map((ratio) => ratio.toFixed(2)).join(", "));
    }
  }
}

async function browser() {
  for (const kind of ["scss", "tailwind"]) {
    if (!fs.existsSync(path.join(project(kind), PROBE_CSS))) fatal(`the ${kind} step left no stylesheet`);
  }
  for (const kind of KINDS) {
    if (!fs.existsSync(path.join(project(kind), "dist/index.html"))) fatal(`the ${kind} project has no built page`);
  }
  const probe = await serve(path.resolve(work));
  const built = await Promise.all(KINDS.map((kind) => serve(path.resolve(project(kind), "dist"), { "/check.html": APP_CHECK })));
  const [probeResult, builtResults, fillResults] = await Promise.all([
    render(probe, "/check.html"), Promise.all(built.map((server) => render(server, "/check.html"))),
    Promise.all(built.map(filledButtonStates))]);
  for (const server of [probe, ...built]) server.close();
  const byKind = (list) => Object.fromEntries(KINDS.map((kind, i) => [kind, list[i]]));
  const results = { probe: probeResult, built: byKind(builtResults), fills: byKind(fillResults) };
  fs.writeFileSync(path.join(work, "browser-result.json"), `${JSON.stringify(results, null, 2)}\n`);
  checkProbePages(probeResult);
  KINDS.forEach((kind, i) => checkBuiltPage(kind, builtResults[i]));
  KINDS.forEach((kind, i) => checkFilledButtons(kind, fillResults[i]));
}

const steps = { project: buildProjects, scss, tailwind, types, browser, clean };
if (!steps[step] || !tessaril || !runs || !readme) {
  fatal(`usage: node consumers.mjs ${Object.keys(steps).join("|")} <tessaril> <runs folder> <README.md>`);
}
// However a step fails, the run keeps what it made for a look.
process.on("exit", (status) => {
  if (status !== 0 && step !== "clean") {
    fs.mkdirSync(work, { recursive: true });
    fs.writeFileSync(path.join(work, FAILED_MARK), `${step}\n`, { flag: "a" });
  }
});
await steps[step]();
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
