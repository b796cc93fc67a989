#include "cli/ports/http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "cli/io_error.h"
#include "cli/ports/signals.h"
#include "cli/text.h"
#include "root_certificates.h"

namespace ports::http {
namespace {

// The first release with the protocol-list options set below.
constexpr unsigned kOldestCurl = 0x075500;
constexpr const char* kOldestCurlText = "7.85.0";

// The entry points of libcurl that the client uses, resolved from the loaded library.
struct Curl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_version_info) version_info = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
};

Error unavailable(std::string_view why) { return Error{"libcurl could not be loaded: " + std::string(why)}; }

std::string last_dl_error() {
  const char* text = dlerror();
  return text ? text : "unknown error";
}

template <class Function>
bool resolve(void* library, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(dlsym(library, name));
  return slot != nullptr;
}

Result<Curl> load(const std::string& name) {
  // Never closed: libcurl and its TLS library keep process-wide state until exit.
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return cli::fail(unavailable(last_dl_error()));
  Curl curl;
  const bool complete = resolve(library, "curl_global_init", curl.global_init) &&
                        resolve(library, "curl_version_info", curl.version_info) &&
                        resolve(library, "curl_easy_init", curl.easy_init) &&
                        resolve(library, "curl_easy_setopt", curl.easy_setopt) &&
                        resolve(library, "curl_easy_perform", curl.easy_perform) &&
                        resolve(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                        resolve(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                        resolve(library, "curl_easy_strerror", curl.easy_strerror);
  if (!complete) return cli::fail(unavailable(last_dl_error()));
  const curl_version_info_data* info = curl.version_info(CURLVERSION_NOW);
  if (info->version_num < kOldestCurl) {
    return cli::fail(
        unavailable(std::string("version ") + info->version + " is older than " + kOldestCurlText));
  }
  if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    return cli::fail(unavailable("initialisation failed"));
  return curl;
}

Result<Curl> curl_library(const std::string& name) {
  if (name != kLibcurl) return load(name);
  // Loaded on the first remote request of the process, then kept.
  static const Result<Curl> loaded = load(name);
  return loaded;
}

// Sets options one after another and remembers the first that libcurl refused.
class Options {
 public:
  Options(const Curl& curl, CURL* handle) : curl_(curl), handle_(handle) {}
  template <class Value>
  void set(CURLoption option, Value value) {
    if (refused_ == CURLE_OK) refused_ = curl_.easy_setopt(handle_, option, value);
  }
  CURLcode refused() const { return refused_; }

 private:
  const Curl& curl_;
  CURL* handle_;
  CURLcode refused_ = CURLE_OK;
};

bool is_error_status(long status) { return status >= 400 && status <= 599; }

// libcurl takes a scheme in any letter case.
bool is_https(std::string_view url) { return cli::ascii_lower(url.substr(0, 8)) == "https://"; }

struct Transfer {
  explicit Transfer(const Curl& curl) : curl(curl) {}
  const Curl& curl;
  CURL* handle = nullptr;
  bool started = false;
  bool too_large = false;
  std::string body;
};

size_t take_body(char* data, size_t size, size_t count, void* user) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (!transfer.started) {
    transfer.started = true;
    // An error status fails whatever its body; stop before reading it.
    long status = 0;
    transfer.curl.easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    if (is_error_status(status)) return 0;
  }
  if (length > kBodyLimit - transfer.body.size()) {
    transfer.too_large = true;
    return 0;
  }
  transfer.body.append(data, length);
  return length;
}

// libcurl calls this about once a second and whenever data moves; a transfer that waits on a
// silent server gives up once the run has an interrupt to act on.
int give_up_when_interrupted(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return signals::held_interrupt() ? 1 : 0;
}

std::string_view without_prefix(std::string_view text, std::string_view prefix) {
  if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
  return text;
}

// libcurl's own explanation of a TLS failure, without its generic lead-in.
std::string tls_detail(std::string_view detail) {
  detail = without_prefix(detail, "SSL certificate problem: ");
  detail = without_prefix(detail, "SSL: ");
  return detail.empty() ? std::string() : ": " + std::string(detail);
}

struct FixedMessage {
  CURLcode code;
  std::string_view message;
};

constexpr FixedMessage kFixedMessages[] = {
    {CURLE_UNSUPPORTED_PROTOCOL, "unsupported url scheme"},
    {CURLE_URL_MALFORMAT, "invalid url"},
    {CURLE_COULDNT_RESOLVE_HOST, "host not found"},
    {CURLE_COULDNT_RESOLVE_PROXY, "proxy host not found"},
    {CURLE_TOO_MANY_REDIRECTS, "too many redirects"},
    {CURLE_GOT_NOTHING, "protocol: the server sent no response"},
    {CURLE_WEIRD_SERVER_REPLY, "protocol: malformed response"},
    {CURLE_PARTIAL_FILE, "io: the response ended early"},
    {CURLE_SSL_CACERT_BADFILE, "tls: the root certificates could not be read"},
    {CURLE_PROXY, "proxy: handshake failed"},
    {CURLE_ABORTED_BY_CALLBACK, "interrupted"},
};

// The short message of a failed transfer. os_error is the system's error number, if any;
// detail is libcurl's description.
std::string describe_failure(CURLcode code, long os_error, std::string_view detail) {
  const auto fixed = std::find_if(std::begin(kFixedMessages), std::end(kFixedMessages),
                                  [code](const FixedMessage& entry) { return entry.code == code; });
  if (fixed != std::end(kFixedMessages)) return std::string(fixed->message);
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      if (os_error != 0) return "io: " + cli::IoError::from_errno(static_cast<int>(os_error)).display();
      return "connection failed";
    case CURLE_PEER_FAILED_VERIFICATION: return "tls: invalid peer certificate" + tls_detail(detail);
    case CURLE_SSL_CONNECT_ERROR: return "tls: handshake failed" + tls_detail(detail);
    default: return "http client: " + std::string(detail);
  }
}

// A request that began over https stops as an unsupported protocol at the http URL of a redirect
// it refused to follow.
bool is_refused_downgrade(CURLcode code, bool encrypted, const char* effective_url) {
  return code == CURLE_UNSUPPORTED_PROTOCOL && encrypted && effective_url != nullptr &&
         cli::ascii_lower(effective_url).starts_with("http://");
}

// libcurl reports a reply that is not HTTP (no status line, a malformed one) as an unsupported
// protocol too; only a URL it stopped at without an http or https scheme really is one.
CURLcode failure_of(CURLcode code, const char* effective_url) {
  if (code != CURLE_UNSUPPORTED_PROTOCOL || effective_url == nullptr) return code;
  const std::string url = cli::ascii_lower(effective_url);
  if (url.starts_with("http://") || url.starts_with("https://")) return CURLE_WEIRD_SERVER_REPLY;
  return code;
}

bool is_proxy_scheme(std::string_view scheme) {
  static constexpr std::string_view kSchemes[] = {"http", "https", "socks4", "socks4a", "socks5", "socks5h"};
  const std::string lower = cli::ascii_lower(scheme);
  return std::find(std::begin(kSchemes), std::end(kSchemes), lower) != std::end(kSchemes);
}

bool is_port(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const int value = std::stoi(std::string(text));
  return value > 0 && value <= 65535;
}

// "[scheme://][user@]host[:port][/...]" with a scheme libcurl can use for a proxy.
bool is_valid_proxy(std::string_view value) {
  std::string_view rest = value;
  if (const size_t end = value.find("://"); end != std::string_view::npos) {
    if (!is_proxy_scheme(value.substr(0, end))) return false;
    rest = value.substr(end + 3);
  }
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port_part;
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(1, close - 1);
    port_part = authority.substr(close + 1);
  } else if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port_part = authority.substr(colon);
  }
  if (host.empty()) return false;
  if (std::any_of(host.begin(), host.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; }))
    return false;
  if (port_part.empty()) return true;
  return port_part.front() == ':' && is_port(port_part.substr(1));
}

std::optional<std::string> first_set(const Environment& environment, std::initializer_list<const char*> names,
                                     bool (*accept)(std::string_view)) {
  for (const char* name : names) {
    std::optional<std::string> value = environment(name);
    if (value && !value->empty() && accept(*value)) return value;
  }
  return std::nullopt;
}

}  // namespace

Environment process_environment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

std::string_view builtin_root_certificates() { return root_certificates::files[0].bytes; }

ProxySettings proxy_settings(const Environment& environment) {
  const auto any = [](std::string_view) { return true; };
  return ProxySettings{
      first_set(environment,
                {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"},
                is_valid_proxy)
          .value_or(""),
      first_set(environment, {"NO_PROXY", "no_proxy"}, any).value_or(""),
  };
}

Result<std::string> get(const std::string& url, const ClientOptions& options) {
  Result<Curl> loaded = curl_library(options.library);
  if (!loaded) return cli::fail(std::move(loaded).error());
  const Curl& curl = *loaded;

  // Everything the handle points at is declared before it, so that it outlives the handle's
  // cleanup, which may still use it.
  Transfer transfer(curl);
  char detail[CURL_ERROR_SIZE] = {};
  curl_blob roots{const_cast<char*>(options.root_certificates.data()), options.root_certificates.size(),
                  CURL_BLOB_COPY};
  const ProxySettings proxy = proxy_settings(options.environment);
  const long tls_versions = long{CURL_SSLVERSION_TLSv1_2} | long{CURL_SSLVERSION_MAX_TLSv1_3};
  char* const none = nullptr;
  const bool encrypted = is_https(url);

  const std::unique_ptr<CURL, decltype(curl.easy_cleanup)> handle(curl.easy_init(), curl.easy_cleanup);
  if (!handle) return cli::fail(Error{"http client: a request could not be created"});
  transfer.handle = handle.get();

  Options set(curl, handle.get());
  set.set(CURLOPT_URL, url.c_str());
  set.set(CURLOPT_HTTPGET, 1L);
  set.set(CURLOPT_PROTOCOLS_STR, "http,https");
  // What an https registry serves decides the packages installed and the code copied into the
  // project: once encrypted, it stays encrypted.
  set.set(CURLOPT_REDIR_PROTOCOLS_STR, encrypted ? "https" : "http,https");
  set.set(CURLOPT_FOLLOWLOCATION, 1L);
  set.set(CURLOPT_MAXREDIRS, kMaxRedirects);
  set.set(CURLOPT_NOSIGNAL, 1L);
  // No time limits. libcurl has no "never" for connecting (0 means its default of five
  // minutes), so take the longest it accepts, about 24 days.
  set.set(CURLOPT_CONNECTTIMEOUT, long{INT_MAX / 1000});
  set.set(CURLOPT_ERRORBUFFER, detail);
  set.set(CURLOPT_WRITEFUNCTION, &take_body);
  set.set(CURLOPT_WRITEDATA, &transfer);
  set.set(CURLOPT_XFERINFOFUNCTION, &give_up_when_interrupted);
  set.set(CURLOPT_NOPROGRESS, 0L);
  set.set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kBodyLimit));
  // Only the built-in roots: no CA file or folder of the machine the tool runs on.
  set.set(CURLOPT_SSLVERSION, tls_versions);
  set.set(CURLOPT_CAINFO, none);
  set.set(CURLOPT_CAPATH, none);
  set.set(CURLOPT_CAINFO_BLOB, &roots);
  // An explicit proxy, even an empty one, keeps libcurl from reading the environment itself.
  set.set(CURLOPT_PROXY, proxy.proxy.c_str());
  set.set(CURLOPT_NOPROXY, proxy.no_proxy.c_str());
  if (!proxy.proxy.empty()) {
    set.set(CURLOPT_PROXY_SSLVERSION, tls_versions);
    set.set(CURLOPT_PROXY_CAINFO, none);
    set.set(CURLOPT_PROXY_CAPATH, none);
    set.set(CURLOPT_PROXY_CAINFO_BLOB, &roots);
  }
  if (set.refused() != CURLE_OK)
    return cli::fail(Error{"http client: " + std::string(curl.easy_strerror(set.refused()))});

  const CURLcode code = curl.easy_perform(handle.get());
  long status = 0;
  curl.easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
  if (is_error_status(status)) return cli::fail(Error{"http status: " + std::to_string(status)});
  if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    return cli::fail(Error{"the response body is larger than request limit: " + std::to_string(kBodyLimit)});
  }
  if (code != CURLE_OK) {
    long os_error = 0;
    curl.easy_getinfo(handle.get(), CURLINFO_OS_ERRNO, &os_error);
    char* effective_url = nullptr;
    curl.easy_getinfo(handle.get(), CURLINFO_EFFECTIVE_URL, &effective_url);
    if (is_refused_downgrade(code, encrypted, effective_url))
      return cli::fail(Error{"redirect from https to http refused"});
    const std::string_view text = detail[0] != '\0' ? std::string_view(detail) : curl.easy_strerror(code);
    return cli::fail(Error{describe_failure(failure_of(code, effective_url), os_error, text)});
  }
  return std::move(transfer.body);
}

}  // namespace ports::http
