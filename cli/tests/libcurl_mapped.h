// Whether this process has libcurl mapped: the remote registry loads it on its first request.
#pragma once

#include <fstream>
#include <string>

inline bool libcurl_is_mapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("/libcurl.so") != std::string::npos) return true;
  }
  return false;
}
