#pragma once
#include <string>

namespace fakes {

// What add prints for the built-in button: the report, then packages.
inline const std::string kButtonReport =
    "Resolved 1 component to add:\n"
    "  button  0.1.0\n"
    "\n"
    "Packages to ensure:\n"
    "  @tessaril-ui/react\n";

// What a dry run adds to the report in a project made by init.
inline const std::string kButtonRefreshPlan =
    "\n"
    "Refresh plan:\n"
    "  src/styles/tessaril/button/styles.css  new\n"
    "  components/button.recipe.ts            new\n"
    "  components/button.tsx                  new\n"
    "  components/contract.json               new\n";

// The JSON report of the button up to its packages; what follows depends on the plan.
inline const std::string kButtonJsonHead =
    "{\n"
    "  \"components\": [\n"
    "    { \"name\": \"button\", \"version\": \"0.1.0\" }\n"
    "  ],\n"
    "  \"packages\": [\n"
    "    \"@tessaril-ui/react\"\n"
    "  ]";

// The JSON report of that dry run.
inline const std::string kButtonDryRunJson =
    kButtonJsonHead +
    ",\n"
    "  \"files\": [\n"
    "    { \"path\": \"src/styles/tessaril/button/styles.css\", \"status\": \"new\" },\n"
    "    { \"path\": \"components/button.recipe.ts\", \"status\": \"new\" },\n"
    "    { \"path\": \"components/button.tsx\", \"status\": \"new\" },\n"
    "    { \"path\": \"components/contract.json\", \"status\": \"new\" }\n"
    "  ]\n"
    "}\n";

// The JSON report of adding the built-in button and switch, without a plan.
inline const std::string kButtonSwitchJson =
    "{\n"
    "  \"components\": [\n"
    "    { \"name\": \"button\", \"version\": \"0.1.0\" },\n"
    "    { \"name\": \"switch\", \"version\": \"0.1.0\" }\n"
    "  ],\n"
    "  \"packages\": [\n"
    "    \"@tessaril-ui/react\"\n"
    "  ]\n"
    "}\n";

// The hint printed whenever the Tailwind wiring is not applied.
inline const std::string kWiringHint =
    "\nTailwind wiring \u2014 add these lines to your entry CSS before @import \"tailwindcss\":\n\n"
    "@custom-variant dark (&:where([data-theme=\"dark\"], [data-theme=\"dark\"] *));\n"
    "@layer theme, base, components, tessaril, utilities;\n";

}  // namespace fakes
