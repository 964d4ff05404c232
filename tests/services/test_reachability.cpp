#include "platform/services/Reachability.h"

#include <gtest/gtest.h>

#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace talvero;

namespace {

// A listening socket on 127.0.0.1 with a port of the system's choosing.
class Listener {
public:
    explicit Listener(int backlog = 16)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_fd, backlog) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            m_port = 0;
        else
            m_port = ntohs(a.sin_port);
    }
    ~Listener() { close(); }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

QString local(int port)
{
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

}  // namespace

TEST(Reachability, TrueAgainstAListener)
{
    Listener l;
    ASSERT_NE(l.port(), 0);
    const SystemSettings s = SystemSettings::defaults();
    EXPECT_TRUE(IsInterNetActive(s, local(l.port()), 2000));
    EXPECT_TRUE(IsInterNetActive(s, QStringLiteral("http://127.0.0.1:%1/estado").arg(l.port()), 2000));
    EXPECT_TRUE(IsInterNetActive(s, QStringLiteral("localhost:%1").arg(l.port()), 2000));
    EXPECT_TRUE(IsInterNetActive(s, QStringLiteral("  127.0.0.1:%1/x  ").arg(l.port()), 2000));
}

TEST(Reachability, NoArgumentUsesTheProbeAddress)
{
    Listener l;
    ASSERT_NE(l.port(), 0);
    SystemSettings s = SystemSettings::defaults();
    s.probeAddress = local(l.port());
    EXPECT_TRUE(IsInterNetActive(s));
    EXPECT_TRUE(IsInterNetActive(s, QStringLiteral("   "), 2000));
    l.close();
    EXPECT_FALSE(IsInterNetActive(s, QString(), 2000));
}

TEST(Reachability, FalseForAClosedPortAndBadAddresses)
{
    int port = 0;
    {
        Listener l;
        port = l.port();
    }
    ASSERT_NE(port, 0);
    const SystemSettings s = SystemSettings::defaults();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(IsInterNetActive(s, local(port), 1000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));

    for (const char* bad : {"127.0.0.1:0", "127.0.0.1:70000", "127.0.0.1:abc", ":80", "[::1", "ftp://127.0.0.1/",
                            "http://", "host.invalid:80"})
        EXPECT_FALSE(IsInterNetActive(s, QString::fromLatin1(bad), 1000)) << bad;
}

TEST(Reachability, GivesUpWithinItsTimeOut)
{
    // A listener whose queue is full drops further connection attempts without an answer.
    Listener l(0);
    ASSERT_NE(l.port(), 0);
    std::vector<int> fillers;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(l.port()));
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(fd);
    }
    ::usleep(100000);
    const auto start = std::chrono::steady_clock::now();
    const bool answer = IsInterNetActive(SystemSettings::defaults(), local(l.port()), 700);
    const auto took = std::chrono::steady_clock::now() - start;
    for (int fd : fillers)
        ::close(fd);
    EXPECT_FALSE(answer);
    EXPECT_GE(took, std::chrono::milliseconds(600));
    EXPECT_LT(took, std::chrono::milliseconds(1500));
}
