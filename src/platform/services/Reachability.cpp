#include "platform/services/Reachability.h"

#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <cerrno>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace talvero {

namespace {

using Clock = std::chrono::steady_clock;

struct Target {
    QString host;
    int port = 0;
};

bool parsePort(const QString& text, int* port)
{
    bool ok = false;
    const int p = text.toInt(&ok);
    if (!ok || p <= 0 || p > 65535)
        return false;
    *port = p;
    return true;
}

// "host", "host:port", "[v6]:port" or a URL with a scheme (http 80, https 443 by default).
std::optional<Target> parseAddress(const QString& address)
{
    const QString a = address.trimmed();
    Target t;
    if (a.contains(QStringLiteral("://"))) {
        const QUrl url(a, QUrl::StrictMode);
        if (!url.isValid())
            return std::nullopt;
        const QString scheme = url.scheme().toLower();
        const int fallback = scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1;
        t.host = url.host();
        t.port = url.port(fallback);
        if (t.port <= 0 || t.port > 65535)
            return std::nullopt;
    } else {
        QString hostPort = a.section(u'/', 0, 0);
        t.port = 80;
        if (hostPort.startsWith(u'[')) {
            const qsizetype close = hostPort.indexOf(u']');
            if (close < 0)
                return std::nullopt;
            t.host = hostPort.mid(1, close - 1);
            const QString rest = hostPort.mid(close + 1);
            if (!rest.isEmpty() && (!rest.startsWith(u':') || !parsePort(rest.mid(1), &t.port)))
                return std::nullopt;
        } else if (hostPort.count(u':') == 1) {
            t.host = hostPort.section(u':', 0, 0);
            if (!parsePort(hostPort.section(u':', 1), &t.port))
                return std::nullopt;
        } else {
            t.host = hostPort;  // a name, or a bare IPv6 address
        }
    }
    if (t.host.isEmpty())
        return std::nullopt;
    return t;
}

// Name resolution cannot be given a time-out, so it runs on its own thread; when it takes
// longer than the time left, the answer is no and the thread finishes on its own.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    addrinfo* result = nullptr;
    ~Lookup()
    {
        if (result)
            ::freeaddrinfo(result);
    }
};

std::shared_ptr<Lookup> resolve(const QByteArray& host, const QByteArray& port, Clock::time_point deadline)
{
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, host, port] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            hints.ai_flags = AI_NUMERICSERV;
            addrinfo* res = nullptr;
            if (::getaddrinfo(host.constData(), port.constData(), &hints, &res) != 0)
                res = nullptr;
            std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->result = res;
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (...) {
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(lookup->mutex);
    if (!lookup->done.wait_until(lock, deadline, [&] { return lookup->finished; }))
        return nullptr;
    return lookup;
}

bool connectOne(const addrinfo* ai, Clock::time_point deadline)
{
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0)
        return false;
    bool connected = false;
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{fd, POLLOUT, 0};
            const int r = ::poll(&p, 1, int(left));
            if (r < 0 && errno == EINTR)
                continue;
            if (r > 0) {
                int err = 0;
                socklen_t len = sizeof err;
                connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
            }
            break;
        }
    }
    ::close(fd);
    return connected;
}

}  // namespace

bool IsInterNetActive(const SystemSettings& settings, const QString& tcurl, int timeoutMs)
{
    const QString address = tcurl.trimmed().isEmpty() ? settings.probeAddress : tcurl;
    const auto target = parseAddress(address);
    if (!target)
        return false;
    if (timeoutMs <= 0)
        timeoutMs = 5000;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);

    const QByteArray ace = QUrl::toAce(target->host);
    const auto lookup = resolve(ace.isEmpty() ? target->host.toUtf8() : ace, QByteArray::number(target->port),
                                deadline);
    if (!lookup)
        return false;
    for (const addrinfo* ai = lookup->result; ai; ai = ai->ai_next) {
        if (Clock::now() >= deadline)
            return false;
        if (connectOne(ai, deadline))
            return true;
    }
    return false;
}

}  // namespace talvero
