#pragma once

#include <QHostAddress>
#include <QList>
#include <QStringList>

#include <memory>

class QUdpSocket;

// Finds the Ketra modules on the local network: one request from UDP port
// 4242 to the broadcast address, port 1901, then every answer that arrives
// within a second. Keeps the answers of its last search.
class Ketra_searcher
{
public:
    // Attempts of one search while an answer has the wrong length.
    static constexpr int max_attempts = 3;

    Ketra_searcher();
    ~Ketra_searcher();
    Ketra_searcher(const Ketra_searcher &) = delete;
    Ketra_searcher &operator=(const Ketra_searcher &) = delete;

    // Blocks for at least 1.5 s per attempt. 1: the lists hold at least one
    // answer, each a 72-character reply text with its sender at the same
    // index. -1: no usable answer; the lists are empty, except when port 4242
    // could not be bound, which leaves them as they were.
    int search_Ketra();

    QStringList get_replies() const { return replies; }
    QList<QHostAddress> get_addresses() const { return senders; }

protected:
    std::unique_ptr<QUdpSocket> discovery_socket;
    QStringList replies;        // lower-case hex, one text per datagram, in order of arrival
    QList<QHostAddress> senders;

private:
    enum class Attempt { usable, wrong_length, bind_failed };
    Attempt run_attempt();
    void collect_for_one_second();
    void drop_wrong_lengths();
};
