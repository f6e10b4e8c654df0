/*
 * Broadcasts a discovery request and gathers the answers as hex text. search_Ketra repeats
 * run_attempt while an answer has the wrong length; each attempt binds the socket, sends, collects
 * and closes it again. Replies and senders are parallel lists, so they are filled, cleared and
 * trimmed together.
 */
#include "network/ketra_searcher.h"

#include "app/messages.h"
#include "app/platform.h"
#include "network/ketra_packets.h"
#include "network/stopwatch.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

#include <exception>

Ketra_searcher::Ketra_searcher() : discovery_socket(std::make_unique<QUdpSocket>()) {}

// Defined here, where QUdpSocket is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
Ketra_searcher::~Ketra_searcher() = default;

int Ketra_searcher::search_Ketra()
{
    try {
        for (int attempt = 1; attempt <= max_attempts; ++attempt) {
            const Attempt result = run_attempt();
            if (result == Attempt::bind_failed)
                return -1;
            // An attempt without answers also counts as usable: silence ends the search with -1
            // and is not tried again.
            if (result == Attempt::usable)
                break;
            if (attempt == max_attempts) {
                // Something on the network keeps sending odd datagrams to
                // port 4242; the modules that answered properly still count.
                drop_wrong_lengths();
                break;
            }
            replies.clear();
            senders.clear();
        }
        return replies.isEmpty() ? -1 : 1;
    } catch (const std::exception &) {
    } catch (...) {
    }
    // Both handlers fall through to this point; closing frees the port for the next search.
    discovery_socket->close();
    replies.clear();
    senders.clear();
    report_error("Search Ketra error");
    return -1;
}

Ketra_searcher::Attempt Ketra_searcher::run_attempt()
{
    if (!discovery_socket->bind(QHostAddress::AnyIPv4, ketra::discovery_port)) {
        qDebug().noquote() << "Error binding to port:" << discovery_socket->errorString();
        return Attempt::bind_failed;
    }
    replies.clear();
    senders.clear();
    discovery_socket->writeDatagram(ketra::discovery_request(), platform::broadcast_address(),
                                    ketra::module_port);
    // Answers that come during the pause wait in the socket.
    QThread::msleep(500);
    collect_for_one_second();
    // The next attempt binds again, which a socket still bound would refuse.
    discovery_socket->close();

    for (const QString &reply : std::as_const(replies)) {
        if (reply.size() != ketra::discovery_reply_hex_length)
            return Attempt::wrong_length;
    }
    return Attempt::usable;
}

void Ketra_searcher::collect_for_one_second()
{
    Stopwatch stopwatch;
    stopwatch.start();
    while (stopwatch.elapsed_seconds() < 1.0) {
        while (discovery_socket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = discovery_socket->receiveDatagram();
            if (!datagram.isValid())
                break;
            senders.append(datagram.senderAddress());
            replies.append(ketra::bytes_to_hex(datagram.data()));
        }
        // Sleep in the socket rather than spin: the GUI thread is blocked anyway.
        const int left_ms = 1000 - qRound(stopwatch.elapsed_seconds() * 1000.0);
        // A negative timeout would make waitForReadyRead wait without limit.
        if (left_ms <= 0)
            break;
        // False may be a plain timeout, so the socket state tells that from an error.
        if (!discovery_socket->waitForReadyRead(left_ms)
            && discovery_socket->state() != QAbstractSocket::BoundState) {
            // A socket error closed it: nothing more can come, the window stays.
            QThread::msleep(left_ms);
            break;
        }
    }
    stopwatch.stop();
}

void Ketra_searcher::drop_wrong_lengths()
{
    // Runs backwards because removeAt shifts the later entries down; the index stays valid for
    // both lists.
    for (qsizetype i = replies.size() - 1; i >= 0; --i) {
        if (replies.at(i).size() != ketra::discovery_reply_hex_length) {
            replies.removeAt(i);
            senders.removeAt(i);
        }
    }
}
