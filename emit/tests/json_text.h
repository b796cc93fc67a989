#pragma once
#include <gtest/gtest.h>

#include <string_view>

#include "json/value.h"

namespace emit_test {

// A document for a test; a text that does not parse fails the test.
inline json::Value parse(std::string_view text) {
  auto value = json::parse_value(text);
  if (!value) {
    ADD_FAILURE() << "not JSON: " << value.error().text() << "\n" << text;
    return {};
  }
  return std::move(value).value();
}

}  // namespace emit_test
