/*
 * Sends HTTPS requests through libcurl on one handle that is kept from request to request.
 * Redirects are followed here and not by libcurl, so that each hop goes through the same steps:
 * the scheme check, the address check and the decision about credentials. The checked addresses
 * are given to libcurl as its lookup result and compared again when it opens a socket. Callbacks
 * collect headers and body in a struct that lives for one transfer, and note there why they
 * stopped it.
 */
#include "outbound/curl_http.h"

#include "outbound/connector.h"
#include "outbound/curl_library.h"
#include "outbound/outbound_error.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>

namespace wexo::server {

namespace {

// Counts redirects followed, not requests: hops 0 to 5 make up to six requests, and a redirect in
// the sixth answer is an error.
constexpr int maxRedirectHops = 5;
constexpr int maxAnswerHeaders = 200;

// OpenSSL's verification results that say when, not who: the certificate's dates.
constexpr long certNotYetValid = 9;
constexpr long certExpired = 10;
constexpr long hostnameMismatch = 62;

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(443) == b.port(443);
}

// What one transfer gathers; the answer of the last response read (an authentication round
// trip reads two).
struct Transfer
{
    HttpResponse response;
    qint64 maxBody = 0;
    bool tooLarge = false;
    bool tooManyHeaders = false;
    int headers = 0;
    const QSet<QHostAddress> *allowed = nullptr;
    bool refusedAddress = false;
};

size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const size_t n = size * count;
    // Checked before appending, so the body never grows past the limit. With a limit of 1000 and
    // 900 bytes held, 100 more are taken and 101 are refused. Returning less than was offered
    // makes libcurl abort the transfer.
    if (transfer->response.body.size() + qint64(n) > transfer->maxBody) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->response.body.append(data, qsizetype(n));
    return n;
}

// libcurl calls this once for each header line, including status lines and the blank line at the
// end.
size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const size_t n = size * count;
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new response starts: what came before belonged to another one.
        transfer->response.headers.clear();
        transfer->response.body.clear();
        transfer->headers = 0;
        return n;
    }
    const qsizetype colon = line.indexOf(':');
    // Skips lines without a colon, the closing blank line among them, and lines whose name is
    // empty.
    if (colon <= 0)
        return n;
    if (++transfer->headers > maxAnswerHeaders) {
        transfer->tooManyHeaders = true;
        return 0;
    }
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    // Names are stored in lower case, so lookups must use lower case too. Repeated fields are
    // joined: "X-A: 1" and "x-a: 2" become "1, 2" under "x-a". Each of them counts towards the
    // limit.
    if (transfer->response.headers.contains(name))
        transfer->response.headers[name] += ", " + value;
    else
        transfer->response.headers.insert(name, value);
    return n;
}

// libcurl connects only to an address the server checked, whatever it resolved.
curl_socket_t onOpenSocket(void *user, curlsocktype, curl_sockaddr *address)
{
    auto *transfer = static_cast<Transfer *>(user);
    QHostAddress target;
    if (address->family == AF_INET || address->family == AF_INET6)
        target.setAddress(&address->addr);
    // Any other address family leaves the target null and is refused as well. libcurl would report
    // the bad socket as an ordinary connection failure; the flag lets perform() tell the two
    // apart.
    if (target.isNull() || !transfer->allowed->contains(target)) {
        transfer->refusedAddress = true;
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype, address->protocol);
}

int msLeft(QDeadlineTimer deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, 24 * 3600 * 1000));
}

// Has to run before the handle starts another transfer, because the system error and the
// verification result are read from the last one. The text is empty when libcurl wrote no details,
// and its general message for the code is used then.
OutboundError curlFailure(const CurlLibrary &api, CURL *handle, CURLcode code, const char *text)
{
    const QString detail = QString::fromUtf8(text[0] ? text : api.strerror(code));
    switch (code) {
    case CURLE_COULDNT_CONNECT: {
        long error = 0;
        api.getinfo(handle, CURLINFO_OS_ERRNO, &error);
        if (error == ENETUNREACH || error == EHOSTUNREACH)
            return OutboundError::connection(detail, QStringLiteral("unreachable"));
        if (error == ETIMEDOUT)
            return OutboundError::connection(detail, QStringLiteral("timeout"));
        return OutboundError::connection(detail, QStringLiteral("refused"));
    }
    case CURLE_OPERATION_TIMEDOUT:
        return OutboundError::connection(QStringLiteral("timed out"), QStringLiteral("timeout"));
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return OutboundError::connection(detail, QStringLiteral("closed"));
    case CURLE_COULDNT_RESOLVE_HOST:
        return OutboundError::connection(detail, QStringLiteral("host_unknown"));
    case CURLE_PEER_FAILED_VERIFICATION: {
        // Trust first, since a fix of the name or the dates does not help while nobody vouches
        // for the certificate. The name is checked once the chain holds.
        long result = 0;
        api.getinfo(handle, CURLINFO_SSL_VERIFYRESULT, &result);
        if (result == certExpired || result == certNotYetValid)
            return OutboundError::connection(detail, QStringLiteral("tls_expired"));
        // A result of 0 means the certificate chain itself verified, which leaves the name as the
        // cause.
        if (result == 0 || result == hostnameMismatch ||
            detail.contains(QLatin1String("subject name")))
            return OutboundError::connection(detail, QStringLiteral("tls_name"));
        return OutboundError::connection(detail, QStringLiteral("tls_untrusted"));
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return OutboundError::connection(QStringLiteral("TLS: ") + detail,
                                         QStringLiteral("tls_failed"));
    case CURLE_WEIRD_SERVER_REPLY:
        return OutboundError::connection(QStringLiteral("not an HTTP answer"));
    default:
        return OutboundError::connection(detail);
    }
}

} // namespace

// The deadline is set once and each perform() measures against it, so redirects share the
// remaining time instead of starting afresh.
CurlHttp::CurlHttp(const OutboundOptions &options, QDeadlineTimer deadline,
                   const QUrl &credentialsFor, const QString &username, const QString &password)
    : _options(options)
    , _deadline(deadline)
    , _credentialsFor(credentialsFor)
    , _username(username.toUtf8())
    , _password(password.toUtf8())
{}

// The handle goes first because it still points to the resolve list. Both are null when no request
// got far enough to create them.
CurlHttp::~CurlHttp()
{
    if (_handle)
        CurlLibrary::get().cleanup(_handle);
    if (_resolve)
        CurlLibrary::get().slistFreeAll(_resolve);
}

// Checks a host and port once and records the result in two places: the address set that
// onOpenSocket() consults and the lookup list for libcurl. The handle must already exist, since
// the list is set on it at the end.
void CurlHttp::pin(const QUrl &url)
{
    // The form libcurl takes from the encoded URL (an international name as "xn--"), or the
    // entry would never match and libcurl would look the name up itself.
    const QString host = url.host(QUrl::FullyEncoded);
    const int port = url.port(443);
    const QString key = host.toLower() + u':' + QString::number(port);
    if (_pinned.contains(key))
        return;
    // Throws for a refused or unknown host before anything is recorded, so a later request to that
    // host is checked again.
    const QList<QHostAddress> addresses = Connector::checkedAddresses(host, _options);
    for (const QHostAddress &address : addresses)
        _addresses.insert(address);
    _pinned.insert(key);
    // The addresses were added to the set above because onOpenSocket() also checks connections to
    // a literal address.
    if (QHostAddress(host).protocol() != QAbstractSocket::UnknownNetworkLayerProtocol)
        return; // an address written in the URL: nothing to resolve
    QStringList written;
    for (const QHostAddress &address : addresses)
        written.append(address.protocol() == QAbstractSocket::IPv6Protocol
                           ? u'[' + address.toString() + u']'
                           : address.toString());
    // Handed to libcurl as its name lookup's answer, so it never asks the resolver itself.
    const QByteArray entry =
        (host + u':' + QString::number(port) + u':' + written.join(u',')).toUtf8();
    const CurlLibrary &api = CurlLibrary::get();
    // libcurl reads the whole list again at each transfer; it stays the client's until then.
    if (curl_slist *longer = api.slistAppend(_resolve, entry.constData()))
        _resolve = longer;
    api.setopt(_handle, CURLOPT_RESOLVE, _resolve);
}

// Takes the request by value because each redirect rewrites it. Error statuses such as 404 are
// returned like any other answer, as is a redirect without a location; only failures to get a
// usable answer throw.
HttpResponse CurlHttp::send(HttpRequest request)
{
    for (int hop = 0;; ++hop) {
        HttpResponse response = perform(request);
        const bool redirect = response.status == 301 || response.status == 302 ||
                              response.status == 303 || response.status == 307 ||
                              response.status == 308;
        if (!redirect || !response.headers.contains("location"))
            return response;
        if (hop >= maxRedirectHops)
            throw OutboundError::connection(QStringLiteral("too many redirects"));
        const QUrl next =
            request.url.resolved(QUrl::fromEncoded(response.headers.value("location")));
        if (!next.isValid())
            throw OutboundError::connection(QStringLiteral("invalid redirect"));
        request.url = next;
        // After a 303 the result is fetched with GET and no body. The other redirect codes repeat
        // the method and body at the new address.
        if (response.status == 303) {
            request.method = "GET";
            request.body.clear();
        }
    }
}

HttpResponse CurlHttp::perform(const HttpRequest &request)
{
    const QUrl &url = request.url;
    // A password never travels unencrypted, and a redirect cannot make it.
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty())
        throw OutboundError::connection(QStringLiteral("only https addresses are used"));
    const CurlLibrary &api = CurlLibrary::get();
    if (!api.problem.isEmpty())
        throw OutboundError::connection(api.problem);
    // Options set in this block stay on the handle for all later requests. Whatever differs
    // between requests is set again further down.
    if (!_handle) {
        _handle = api.init();
        if (!_handle)
            throw OutboundError::connection(QStringLiteral("libcurl could not start"));
        CURL *h = _handle;
        api.setopt(h, CURLOPT_PROTOCOLS_STR, "https");
        // If libcurl followed redirects itself, the next host would not pass through pin() or the
        // origin test for the credentials.
        api.setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        api.setopt(h, CURLOPT_NOSIGNAL, 1L);
        api.setopt(h, CURLOPT_USERAGENT, "wexo-server");
        // Never through a proxy named in the environment: the address is the checked one.
        api.setopt(h, CURLOPT_PROXY, "");
        api.setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        api.setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        api.setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        // Besides the system's authorities, which libcurl reads from its folder of them.
        const QByteArray authority = _options.trustedCaFile.toLocal8Bit();
        if (!authority.isEmpty())
            api.setopt(h, CURLOPT_CAINFO, authority.constData());
        // Lets libcurl give up early on an answer that announces too great a length; onBody()
        // counts the bytes that really arrive, also when no length was announced.
        api.setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(_options.maxAnswerBytes));
        api.setopt(h, CURLOPT_WRITEFUNCTION, &onBody);
        api.setopt(h, CURLOPT_HEADERFUNCTION, &onHeader);
        api.setopt(h, CURLOPT_OPENSOCKETFUNCTION, &onOpenSocket);
    }
    CURL *h = _handle;
    pin(url);
    const int left = msLeft(_deadline);
    // Zero must not reach libcurl, which takes a total timeout of 0 as no limit. The lower bound
    // of 1 below does the same for the connect timeout, where 0 would select libcurl's long
    // default.
    if (left <= 0)
        throw OutboundError::connection(QStringLiteral("timed out"), QStringLiteral("timeout"));
    api.setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
               long(std::max(1, qMin(_options.connectTimeoutMs, left))));
    api.setopt(h, CURLOPT_TIMEOUT_MS, long(left));

    const QByteArray address = url.toEncoded();
    api.setopt(h, CURLOPT_URL, address.constData());
    if (request.method == "GET") {
        api.setopt(h, CURLOPT_HTTPGET, 1L);
        // Removes the method name an earlier request may have left on the handle, which would
        // otherwise replace GET.
        api.setopt(h, CURLOPT_CUSTOMREQUEST, static_cast<char *>(nullptr));
    } else {
        api.setopt(h, CURLOPT_POST, 1L);
        // The size is passed explicitly because libcurl would otherwise measure the body as a C
        // string and stop at its first zero byte.
        api.setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        // libcurl keeps this pointer without copying the data, so the request's body must stay
        // unchanged until the transfer ends.
        api.setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
        // Replaces only the word in the request line: a PROPFIND is still sent as a POST would be,
        // body included.
        api.setopt(h, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }
    QList<QByteArray> lines;
    for (const auto &[name, value] : request.headers)
        lines.append(name + ": " + value);
    // The body goes with the request: no wait for a "100 Continue" that servers rarely send.
    lines.append("Expect:");
    curl_slist *headers = nullptr;
    for (const QByteArray &line : std::as_const(lines))
        if (curl_slist *longer = api.slistAppend(headers, line.constData()))
            headers = longer;
    // Frees the list on every way out, also when an error is thrown below.
    const std::unique_ptr<curl_slist, decltype(api.slistFreeAll)> ownHeaders(headers,
                                                                             api.slistFreeAll);
    api.setopt(h, CURLOPT_HTTPHEADER, headers);
    // The credentials go only where they were given for, also after a redirect.
    if (sameOrigin(url, _credentialsFor) && !(_username.isEmpty() && _password.isEmpty())) {
        api.setopt(h, CURLOPT_USERNAME, _username.constData());
        api.setopt(h, CURLOPT_PASSWORD, _password.constData());
        // With both schemes offered, libcurl first asks without credentials and picks one from the
        // server's answer. That is the round trip after which onHeader() drops the first response.
        api.setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    } else {
        // The handle remembers the credentials of the previous request, so they have to be
        // cleared, not merely left unset.
        api.setopt(h, CURLOPT_USERNAME, static_cast<char *>(nullptr));
        api.setopt(h, CURLOPT_PASSWORD, static_cast<char *>(nullptr));
    }

    // Lives on the stack for this call only, so the three data pointers are set anew for each
    // transfer.
    Transfer transfer;
    transfer.maxBody = _options.maxAnswerBytes;
    transfer.allowed = &_addresses;
    api.setopt(h, CURLOPT_WRITEDATA, &transfer);
    api.setopt(h, CURLOPT_HEADERDATA, &transfer);
    api.setopt(h, CURLOPT_OPENSOCKETDATA, &transfer);
    char errorText[CURL_ERROR_SIZE] = {};
    api.setopt(h, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = api.perform(h);
    // The error buffer and the header list end with this call, so the handle must let go of both
    // before any return or throw.
    api.setopt(h, CURLOPT_ERRORBUFFER, static_cast<char *>(nullptr));
    api.setopt(h, CURLOPT_HTTPHEADER, static_cast<curl_slist *>(nullptr));
    // The reasons noted by the callbacks are looked at before the result code, because after such
    // a stop the code only tells of a failed write or connection.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        throw OutboundError::connection(QStringLiteral("answer too large"));
    if (transfer.tooManyHeaders)
        throw OutboundError::connection(QStringLiteral("too many header fields"));
    if (transfer.refusedAddress)
        throw OutboundError{QStringLiteral("conn_server_not_allowed"), url.host().left(190)};
    if (code != CURLE_OK)
        throw curlFailure(api, h, code, errorText);
    long status = 0;
    api.getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    transfer.response.status = int(status);
    // The address of this hop, so after redirects the caller learns which one finally answered.
    transfer.response.url = url;
    return transfer.response;
}

} // namespace wexo::server
