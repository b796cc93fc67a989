#pragma once
#include <string>

namespace fakes {

// What add prints for the built-in button when it copies the button's files: the report, with
// the packages its copied files import.
inline const std::string kButtonReport =
    "Resolved 1 component to add:\n"
    "  button  0.1.0\n"
    "\n"
    "Packages to ensure:\n"
    "  @tessaril-ui/react\n"
    "  class-variance-authority\n";

// The same when it copies nothing (--no-styles, no tessaril.json, styles disabled).
inline const std::string kButtonReportWithoutStyles =
    "Resolved 1 component to add:\n"
    "  button  0.1.0\n"
    "\n"
    "Packages to ensure:\n"
    "  @tessaril-ui/react\n";

// A dry run of the button in a project made by init, as text.
inline const std::string kButtonDryRunText =
    "Resolved 1 component to add:\n"
    "  button  0.1.0\n"
    "\n"
    "Packages to ensure:\n"
    "  @tessaril-ui/react\n"
    "  class-variance-authority\n"
    "\n"
    "Refresh plan:\n"
    "  src/styles/tessaril/button/styles.css  new\n"
    "  components/button.recipe.ts            new\n"
    "  components/button.tsx                  new\n"
    "  components/button.contract.json        new\n";

// The same with --json.
inline const std::string kButtonDryRunJson =
    "{\n"
    "  \"components\": [\n"
    "    { \"name\": \"button\", \"version\": \"0.1.0\" }\n"
    "  ],\n"
    "  \"packages\": [\n"
    "    \"@tessaril-ui/react\",\n"
    "    \"class-variance-authority\"\n"
    "  ],\n"
    "  \"files\": [\n"
    "    { \"path\": \"src/styles/tessaril/button/styles.css\", \"status\": \"new\" },\n"
    "    { \"path\": \"components/button.recipe.ts\", \"status\": \"new\" },\n"
    "    { \"path\": \"components/button.tsx\", \"status\": \"new\" },\n"
    "    { \"path\": \"components/button.contract.json\", \"status\": \"new\" }\n"
    "  ]\n"
    "}\n";

// The JSON report of the button up to its packages, when it copies the button's files and when
// it copies nothing; what follows depends on the plan.
inline const std::string kButtonJsonHead =
    "{\n"
    "  \"components\": [\n"
    "    { \"name\": \"button\", \"version\": \"0.1.0\" }\n"
    "  ],\n"
    "  \"packages\": [\n"
    "    \"@tessaril-ui/react\",\n"
    "    \"class-variance-authority\"\n"
    "  ]";
inline const std::string kButtonJsonHeadWithoutStyles =
    "{\n"
    "  \"components\": [\n"
    "    { \"name\": \"button\", \"version\": \"0.1.0\" }\n"
    "  ],\n"
    "  \"packages\": [\n"
    "    \"@tessaril-ui/react\"\n"
    "  ]";

// The JSON report of adding the built-in button and switch with their files, without a plan.
inline const std::string kButtonSwitchJson =
    "{\n"
    "  \"components\": [\n"
    "    { \"name\": \"button\", \"version\": \"0.1.0\" },\n"
    "    { \"name\": \"switch\", \"version\": \"0.1.0\" }\n"
    "  ],\n"
    "  \"packages\": [\n"
    "    \"@tessaril-ui/react\",\n"
    "    \"class-variance-authority\"\n"
    "  ]\n"
    "}\n";

// The hint printed whenever the Tailwind wiring is not applied.
inline const std::string kWiringHint =
    "\nTailwind wiring \u2014 add these lines to your entry CSS before @import \"tailwindcss\":\n\n"
    "@custom-variant dark (&:where([data-theme=\"dark\"], [data-theme=\"dark\"] *));\n"
    "@layer theme, base, components, tessaril, utilities;\n";

// Why a run that would write tessaril.lock refuses one that does not parse as JSON.
inline const std::string kLockNotValid =
    "tessaril.lock is not a valid lock file: expected value at line 1 column 1; mend it or remove it, then "
    "run again";

// The note of a run that waits while another add works in the project.
inline const std::string kWaitingForTurn = "waiting for another tessaril add in this project\u2026\n";

}  // namespace fakes
