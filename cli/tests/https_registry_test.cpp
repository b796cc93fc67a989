// The remote registry against real servers on 127.0.0.1, started and stopped by the tests.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "cli/commands/add.h"
#include "cli/ports/registry.h"
#include "fakes/memory_fs.h"
#include "fakes/registry_server.h"
#include "fakes/temp_dir.h"
#include "libcurl_mapped.h"

namespace {

using ports::HttpsRegistry;
namespace http = ports::http;

using fakes::Finished;
using fakes::run_to_end;
using Server = fakes::RegistryServer;

// An environment without any variable, so that the proxy variables of the test's own process
// play no part.
http::Environment no_environment() {
  return [](const char*) -> std::optional<std::string> { return std::nullopt; };
}

http::Environment environment(std::map<std::string, std::string> variables) {
  return [variables](const char* name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

std::string error_of(const cli::IoResult<std::string>& result) {
  return result.ok() ? "<ok: " + std::to_string(result->size()) + " bytes>" : result.error().display();
}

std::string body_or_error(const cli::IoResult<std::string>& result) {
  return result.ok() ? *result : result.error().display();
}

// A CA made for the test, and a certificate for 127.0.0.1 signed by it, in the folder "$1".
constexpr const char* kMakeCertificates = R"(exec 2>&1 && cd "$1" &&
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=tessaril test CA" \
  -days 2 -keyout ca.key -out ca.pem \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign &&
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1 \
  -keyout server.key -out server.csr &&
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=critical,CA:FALSE\n' > server.ext &&
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
  -extfile server.ext -out server.pem
)";

class RemoteRegistry : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<fakes::TempDir>();
    ports::EmbeddedRegistry embedded;
    root_->write("site/registry.json", embedded.index().value());
    // Bytes a text-minded client would change: NUL, CR LF, and bytes that are not UTF-8.
    root_->write("site/components/button/styles.css", std::string_view("a\0b\r\n\xff\xfe end", 11));
  }
  static void TearDownTestSuite() {
    http_server_.reset();
    https_server_.reset();
    root_.reset();
  }

  static const Server& http_server() {
    if (!http_server_) http_server_ = std::make_unique<Server>(root_->path() / "site", "http");
    EXPECT_TRUE(http_server_->running());
    return *http_server_;
  }

  // An HTTPS server whose certificate, for 127.0.0.1, is signed by a CA made for the test.
  static const Server& https_server() {
    if (!https_server_) {
      const std::string dir = root_->path().string();
      const Finished made = run_to_end({"sh", "-c", kMakeCertificates, "sh", dir});
      EXPECT_EQ(made.status, 0) << made.output;
      test_ca_ = root_->read("ca.pem");
      https_server_ = std::make_unique<Server>(
          root_->path() / "site", "https",
          std::vector<std::string>{"--cert", dir + "/server.pem", "--key", dir + "/server.key"});
    }
    EXPECT_TRUE(https_server_->running());
    return *https_server_;
  }

  static http::ClientOptions options() {
    http::ClientOptions options;
    options.environment = no_environment();
    return options;
  }

  static HttpsRegistry http_registry(const std::string& path = "") {
    return HttpsRegistry(http_server().base() + path, options());
  }

  static std::string served(const std::string& relative) { return root_->read("site/" + relative); }

  static void expect_the_served_bytes(HttpsRegistry& registry) {
    EXPECT_EQ(body_or_error(registry.index()), served("registry.json"));
    EXPECT_EQ(body_or_error(registry.file("button", "styles.css")), served("components/button/styles.css"));
  }

  static std::unique_ptr<fakes::TempDir> root_;
  static std::unique_ptr<Server> http_server_;
  static std::unique_ptr<Server> https_server_;
  static std::string test_ca_;
};

std::unique_ptr<fakes::TempDir> RemoteRegistry::root_;
std::unique_ptr<Server> RemoteRegistry::http_server_;
std::unique_ptr<Server> RemoteRegistry::https_server_;
std::string RemoteRegistry::test_ca_;

TEST_F(RemoteRegistry, IndexAndFileAreTheBytesServed) {
  HttpsRegistry registry = http_registry();
  expect_the_served_bytes(registry);
}

TEST_F(RemoteRegistry, BaseEndingInSlashGivesDoubleSlashes) {
  HttpsRegistry registry = http_registry("/echo/");
  EXPECT_EQ(body_or_error(registry.index()), "/echo//registry.json");
  EXPECT_EQ(body_or_error(registry.file("button", "styles.css")), "/echo//components/button/styles.css");
}

TEST_F(RemoteRegistry, MissingFileIsHttpStatus404) {
  const auto file = http_registry().file("checkbox", "styles.css");
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error(), cli::IoError::other("http status: 404"));
}

TEST_F(RemoteRegistry, OutcomeByResponse) {
  const std::string too_large = "the response body is larger than request limit: 10485760";
  const struct {
    const char* path;
    std::string outcome;
  } cases[] = {
      // A final status from 400 to 599 fails, whatever the size of the body that comes with it.
      {"status/399", "<ok: 11 bytes>"},
      {"status/400", "http status: 400"},
      {"status/599", "http status: 599"},
      {"status/600", "<ok: 11 bytes>"},
      {"status/500/big", "http status: 500"},
      // Ten redirects are followed, the eleventh is not.
      {"redirect/10/registry.json", "<ok: 931 bytes>"},
      {"redirect/11/registry.json", "too many redirects"},
      // Replies that are not HTTP are malformed responses, also after a redirect; only a URL
      // that is not http or https has an unsupported scheme.
      {"raw/bad-status-line", "protocol: malformed response"},
      {"raw/not-http", "protocol: malformed response"},
      {"redirect/1/raw/not-http", "protocol: malformed response"},
      {"moved/ftp://127.0.0.1:1/registry.json", "unsupported url scheme"},
      // Bodies up to 10 MiB, with or without a Content-Length.
      {"sized/10485760", "<ok: 10485760 bytes>"},
      {"sized/10485760/unannounced", "<ok: 10485760 bytes>"},
      {"sized/10485761", too_large},
      {"sized/10485761/unannounced", too_large},
  };
  HttpsRegistry registry = http_registry();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(error_of(registry.get(c.path)), c.outcome);
  }
  // The scheme of the URL libcurl stopped at is compared in any letter case.
  const std::string upper_case_base = "HTTP" + http_server().base().substr(4);
  EXPECT_EQ(error_of(registry.get("moved/" + upper_case_base + "/raw/not-http")),
            "protocol: malformed response");
}

TEST_F(RemoteRegistry, RefusedConnectionIsTheSystemsError) {
  // A port that was free a moment ago and that nothing listens on.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length), 0);
  ::close(s);
  HttpsRegistry registry("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)), options());
  EXPECT_EQ(error_of(registry.index()), "io: Connection refused (os error 111)");
}

TEST_F(RemoteRegistry, HttpsWithTheSuppliedRootCertificate) {
  const Server& server = https_server();
  http::ClientOptions trusting = options();
  trusting.root_certificates = test_ca_;
  HttpsRegistry registry(server.base(), trusting);
  expect_the_served_bytes(registry);
}

TEST_F(RemoteRegistry, OnceEncryptedARegistryStaysEncrypted) {
  const std::string https = https_server().base();
  const std::string http = http_server().base();
  const std::string upper_case_http = "HTTP" + http.substr(4);
  const struct {
    std::string base;
    std::string path;
    std::string outcome;
  } cases[] = {
      {https, "moved/" + http + "/registry.json", "redirect from https to http refused"},
      {https, "moved/" + upper_case_http + "/registry.json", "redirect from https to http refused"},
      {https, "redirect/2/moved/" + http + "/registry.json", "redirect from https to http refused"},
      {https, "redirect/2/registry.json", "<ok: 931 bytes>"},
      // A registry the user chose over http may lead anywhere, as before.
      {http, "moved/" + https + "/registry.json", "<ok: 931 bytes>"},
      {http, "moved/" + https + "/moved/" + http + "/registry.json", "<ok: 931 bytes>"},
  };
  http::ClientOptions trusting = options();
  trusting.root_certificates = test_ca_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base + "/" + c.path);
    EXPECT_EQ(error_of(HttpsRegistry(c.base, trusting).get(c.path)), c.outcome);
  }
}

TEST_F(RemoteRegistry, HttpsIgnoresTheTrustStoreNamedByTheEnvironment) {
  const Server& server = https_server();
  // Where OpenSSL would look for the system's trust store, the test CA is the only certificate.
  const std::string ca_file = (root_->path() / "ca.pem").string();
  ::setenv("SSL_CERT_FILE", ca_file.c_str(), 1);
  ::setenv("SSL_CERT_DIR", root_->path().c_str(), 1);
  const auto index = HttpsRegistry(server.base(), options()).index();
  ::unsetenv("SSL_CERT_FILE");
  ::unsetenv("SSL_CERT_DIR");
  EXPECT_TRUE(error_of(index).starts_with("tls: invalid peer certificate")) << error_of(index);
}

TEST_F(RemoteRegistry, ProxyComesFromTheToolsOwnChoice) {
  const Server& target = http_server();
  // The same kind of server answers requests for absolute URLs as a proxy would.
  Server proxy_server(root_->path() / "site", "http");
  ASSERT_TRUE(proxy_server.running());
  const std::string url = target.base() + "/registry.json";
  const std::string proxied = "proxied " + url;
  const struct {
    std::map<std::string, std::string> variables;
    std::string body;
  } cases[] = {
      {{}, served("registry.json")},
      // libcurl itself would take http_proxy for an http:// URL; the tool takes the first valid one.
      {{{"HTTPS_PROXY", proxy_server.base()}}, proxied},
      {{{"ALL_PROXY", "ftp://127.0.0.1:1"}, {"http_proxy", proxy_server.base()}}, proxied},
      {{{"HTTPS_PROXY", proxy_server.base()}, {"NO_PROXY", "127.0.0.1"}}, served("registry.json")},
      {{{"HTTPS_PROXY", proxy_server.base()}, {"no_proxy", "127.0.0.1"}}, served("registry.json")},
  };
  // Variables of the process itself play no part: only the environment the client is given.
  ::setenv("http_proxy", proxy_server.base().c_str(), 1);
  for (const auto& c : cases) {
    http::ClientOptions with_environment = options();
    with_environment.environment = environment(c.variables);
    const auto body = HttpsRegistry(target.base(), with_environment).index();
    EXPECT_EQ(body_or_error(body), c.body);
  }
  ::unsetenv("http_proxy");
}

TEST(ProxySettings, FirstSetAndValidVariableInTheToolsOrder) {
  const struct {
    std::map<std::string, std::string> variables;
    http::ProxySettings expected;
  } cases[] = {
      {{}, {"", ""}},
      {{{"http_proxy", "http://p:1"}}, {"http://p:1", ""}},
      {{{"HTTP_PROXY", "http://a:1"}, {"https_proxy", "http://b:1"}}, {"http://b:1", ""}},
      {{{"all_proxy", "socks5h://u:pw@[::1]:1080"}, {"HTTPS_PROXY", "http://b:1"}},
       {"socks5h://u:pw@[::1]:1080", ""}},
      {{{"ALL_PROXY", "a:3128"}, {"all_proxy", "http://b:1"}}, {"a:3128", ""}},
      // Empty and invalid values are passed over.
      {{{"ALL_PROXY", ""}, {"http_proxy", "http://c:1"}}, {"http://c:1", ""}},
      {{{"ALL_PROXY", "ftp://a:1"}, {"http_proxy", "http://c:1"}}, {"http://c:1", ""}},
      {{{"ALL_PROXY", "http://"}, {"http_proxy", "http://c:1"}}, {"http://c:1", ""}},
      {{{"ALL_PROXY", "http://a:99999"}, {"http_proxy", "http://c:1"}}, {"http://c:1", ""}},
      {{{"ALL_PROXY", "http://a b:1"}}, {"", ""}},
      // NO_PROXY before no_proxy.
      {{{"NO_PROXY", "x,y"}, {"no_proxy", "z"}}, {"", "x,y"}},
      {{{"no_proxy", "z"}}, {"", "z"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(http::proxy_settings(environment(c.variables)), c.expected);
  }
}

TEST(HttpsRegistryLoading, WithoutLibcurlTheRegistryIsUnavailable) {
  http::ClientOptions options;
  options.library = "libtessaril-no-such-library.so.0";
  const auto index = HttpsRegistry("http://127.0.0.1:1", options).index();
  ASSERT_FALSE(index.ok());
  EXPECT_EQ(index.error().kind(), cli::IoError::Kind::Other);
  EXPECT_TRUE(index.error().display().starts_with("libcurl could not be loaded: "))
      << index.error().display();
}

TEST(HttpsRegistryLoading, OtherRegistriesNeverLoadLibcurl) {
  // A fresh process, so that no earlier test has loaded anything.
  const Finished probe = run_to_end({LIBCURL_PROBE_EXE}, {});
  EXPECT_EQ(probe.status, 0) << probe.output;
  EXPECT_EQ(probe.output, "libcurl not mapped\n");
}

TEST_F(RemoteRegistry, ARemoteRequestLoadsLibcurl) {
  ASSERT_TRUE(http_registry().index().ok());
  EXPECT_TRUE(libcurl_is_mapped());
}

}  // namespace
