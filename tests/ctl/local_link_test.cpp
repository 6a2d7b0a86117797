// SPDX-License-Identifier: MIT
// kolvane-ctl's link to a panel's local socket, against a listener the test plays the panel on.
#include "ctl/local_link.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstring>
#include <string>

namespace {

// Checks the client end of a Unix stream socket: how it connects, sends lines, puts replies
// together and ends a wait. The fixture listens on a socket in a temporary directory, and the test
// itself reads and writes on the accepted end. Connect has to come before anything is written from
// that end. Client and peer share one thread, so what the peer writes must fit in the socket's
// buffer, or the write would block with nobody reading.
constexpr int kWaitMs = 5000;
constexpr int kShortWaitMs = 50;  // for a reply that is not coming

class LocalLinkTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("kolvane-test.scpi"));
        m_nListener = Listen(m_path);
        ASSERT_GE(m_nListener, 0);
    }
    // Runs even when an assertion in SetUp fails, so either descriptor can still be -1 here.
    void TearDown() override {
        for (const int fd : {m_nPeer, m_nListener}) {
            if (fd >= 0) ::close(fd);
        }
    }
    static int Listen(const QString& path) {
        const QByteArray name = path.toLocal8Bit();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // A name must leave room for the zero that ends it; the address starts zeroed, so the copy
        // needs no terminator of its own.
        if (static_cast<std::size_t>(name.size()) >= sizeof(address.sun_path)) return -1;
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(fd, 1) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    // The client connected and taken by the listener.
    void Connect(CLocalLink& link) {
        // The kernel completes the connection into the listener's queue, so connecting first and
        // accepting afterwards works in a single thread.
        ASSERT_TRUE(link.Connect(m_path));
        m_nPeer = ::accept(m_nListener, nullptr, nullptr);
        ASSERT_GE(m_nPeer, 0);
    }
    void PeerWrites(const std::string& text) const {
        ASSERT_EQ(::write(m_nPeer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    QTemporaryDir m_dir;
    QString m_path;
    int m_nListener = -1;
    int m_nPeer = -1;
};

TEST_F(LocalLinkTest, LinesGoOutWholeAndComeBackOneAtATime) {
    CLocalLink link;
    Connect(link);
    ASSERT_TRUE(link.Send("FREQ?"));
    char sent[16] = {};
    // Five characters and the line feed that Send adds make 6.
    EXPECT_EQ(::read(m_nPeer, sent, sizeof(sent)), 6);
    EXPECT_STREQ(sent, "FREQ?\n");

    // Two whole lines and the start of a third arrive in one write. The link has to hand out the
    // first and keep the rest for the next calls.
    PeerWrites("1000\n2000\n30");
    std::string line;
    ASSERT_TRUE(link.Receive(line, kWaitMs));
    EXPECT_EQ(line, "1000");
    ASSERT_TRUE(link.Receive(line, kWaitMs));
    EXPECT_EQ(line, "2000");
    // The timeout must not throw away the "30" already read: with the "00" that follows it becomes
    // "3000".
    EXPECT_FALSE(link.Receive(line, kShortWaitMs));  // half a line is no reply
    PeerWrites("00\n");
    ASSERT_TRUE(link.Receive(line, kWaitMs));
    EXPECT_EQ(line, "3000");
}

TEST_F(LocalLinkTest, AClosedSocketOrALineBeyondAnyReplyEndsTheWait) {
    {
        CLocalLink link;
        Connect(link);
        // 71680 bytes without a line feed: Receive must give up instead of collecting without end.
        PeerWrites(std::string(70 * 1024, 'x'));
        std::string line;
        EXPECT_FALSE(link.Receive(line, kWaitMs));
        ::close(m_nPeer);
        // Marks the descriptor as closed, so TearDown does not close a number that may by then
        // belong to something else.
        m_nPeer = -1;
    }
    CLocalLink link;
    Connect(link);
    PeerWrites("half");
    ::close(m_nPeer);
    m_nPeer = -1;
    std::string line;
    // Text without its line feed is no reply, even when the peer has gone and no more can come.
    EXPECT_FALSE(link.Receive(line, kWaitMs));
    EXPECT_FALSE(link.Send("*IDN?"));
}

// No panel: no socket file, a file left by a panel that has gone, a name too long for a socket.
TEST_F(LocalLinkTest, NothingListeningIsNoLink) {
    EXPECT_FALSE(CLocalLink().Connect(m_dir.filePath(QStringLiteral("none.scpi"))));
    ::close(m_nListener);
    m_nListener = -1;
    // Closing the listener leaves the socket's file in place, so the path exists but the
    // connection is refused.
    EXPECT_FALSE(CLocalLink().Connect(m_path));
    // 205 characters are more than a Unix socket address can hold.
    EXPECT_FALSE(CLocalLink().Connect(QStringLiteral("/tmp/") + QString(200, 'a')));
}

}  // namespace
