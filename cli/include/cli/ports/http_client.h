#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/expected.h"

// The HTTP client of remote registries. libcurl is loaded at run time, on the first request,
// so that no other command pays for loading it and its TLS stack.
namespace ports::http {

inline constexpr const char* kLibcurl = "libcurl.so.4";
inline constexpr std::size_t kBodyLimit = 10485760;
inline constexpr long kMaxRedirects = 10;

// A failed request, with the short text the user sees.
struct Error {
  std::string message;
  friend bool operator==(const Error&, const Error&) = default;
};

template <class T>
using Result = cli::Expected<T, Error>;

// A variable of the environment, or nothing when it is unset.
using Environment = std::function<std::optional<std::string>(const char* name)>;
Environment process_environment();

// The PEM root certificates built into the tool from the build machine's CA bundle.
std::string_view builtin_root_certificates();

struct ClientOptions {
  // Servers (and HTTPS proxies) are verified against these PEM certificates and no others.
  std::string_view root_certificates = builtin_root_certificates();
  // Where the proxy variables are read.
  Environment environment = process_environment();
  // The shared library that provides the client.
  std::string library = kLibcurl;
};

// The proxy of a request: the first of ALL_PROXY, all_proxy, HTTPS_PROXY, https_proxy,
// HTTP_PROXY, http_proxy that is set and valid, whatever the URL's scheme; hosts listed in
// NO_PROXY (else no_proxy), separated by commas, go direct.
struct ProxySettings {
  std::string proxy;  // empty: no proxy
  std::string no_proxy;
  friend bool operator==(const ProxySettings&, const ProxySettings&) = default;
};
ProxySettings proxy_settings(const Environment& environment);

// One GET with a new client: redirects followed up to kMaxRedirects, a final status from 400 to
// 599 is an error, the body is read whole up to kBodyLimit bytes, no time limits. http:// goes
// over plain TCP, https:// over TLS 1.2 or 1.3.
Result<std::string> get(const std::string& url, const ClientOptions& options);

}  // namespace ports::http
