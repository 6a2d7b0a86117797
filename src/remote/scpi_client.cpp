// SPDX-License-Identifier: MIT
#include "remote/scpi_client.h"

#include <QAbstractSocket>
#include <QLocalSocket>
#include <QTimer>
#include <string>
#include <string_view>

#include "scpi/scpi_errors.h"

// Turns the byte stream of one socket into lines for an SCPI processor and writes its replies
// back. Input gathers in m_pending; Pump cuts lines from it and feeds them one at a time, stopping
// while the processor is busy or too many reply bytes are unsent. The processor's completion and
// the socket's bytesWritten start it again through SchedulePump. After a hang-up Pump works off
// what is held, then emits Closed once.
CScpiClient::CScpiClient(QIODevice* device, IScpiExecutor& executor, const SScpiIdentity& identity,
                         QObject* parent)
    : QObject(parent), m_pDevice(device) {
    m_pDevice->setParent(this);
    if (auto* socket = qobject_cast<QAbstractSocket*>(device)) {
        socket->setReadBufferSize(kReadChunk);
        connect(socket, &QAbstractSocket::disconnected, this, &CScpiClient::OnHungUp);
    } else if (auto* local = qobject_cast<QLocalSocket*>(device)) {
        local->setReadBufferSize(kReadChunk);
        connect(local, &QLocalSocket::disconnected, this, &CScpiClient::OnHungUp);
    }
    m_processor = std::make_unique<CScpiProcessor>(
        executor, identity,
        CScpiProcessor::SSink{[this](std::string_view text) {
                                  // Lines still run after a hang-up, but their replies have
                                  // nowhere to go and are dropped.
                                  if (m_bHungUp || !m_pDevice->isOpen()) return;
                                  m_pDevice->write(text.data(), static_cast<qint64>(text.size()));
                                  // Out now rather than on the next turn of the event loop; never
                                  // blocks.
                                  if (auto* socket = qobject_cast<QAbstractSocket*>(m_pDevice)) {
                                      socket->flush();
                                  } else if (auto* local = qobject_cast<QLocalSocket*>(m_pDevice)) {
                                      local->flush();
                                  }
                              },
                              [this] { SchedulePump(); }});
    connect(m_pDevice, &QIODevice::readyRead, this, &CScpiClient::OnReadyRead);
    connect(m_pDevice, &QIODevice::bytesWritten, this, &CScpiClient::SchedulePump);
    SchedulePump();  // bytes may have come before the signals were connected
}

CScpiClient::~CScpiClient() = default;

qint64 CScpiClient::BufferedBytes() const {
    if (!m_pDevice->isOpen()) return m_pending.size();
    return m_pending.size() + m_pDevice->bytesAvailable() + m_pDevice->bytesToWrite();
}

void CScpiClient::OnReadyRead() {
    Pump();
}

void CScpiClient::OnHungUp() {
    if (m_bHungUp) return;
    // Pump reads no more from the device once this is set, so the rest of its input has to move to
    // m_pending here.
    m_bHungUp = true;
    // What the socket still holds is bounded by its read buffer.
    if (m_pDevice->isOpen()) m_pending += m_pDevice->readAll();
    SchedulePump();
}

// A pump from a completion or a write runs from the event loop, never inside the processor.
void CScpiClient::SchedulePump() {
    if (m_bPumpScheduled) return;
    m_bPumpScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a request made during Pump schedules another one.
        m_bPumpScheduled = false;
        Pump();
    });
}

void CScpiClient::Pump() {
    while (!m_processor->IsBusy() && m_pDevice->bytesToWrite() < kMaxUnread) {
        const qsizetype end = m_pending.indexOf('\n');
        if (end >= 0) {
            QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            TakeLine(std::move(line));
            continue;
        }
        // A line of 200 KiB, read in full chunks of 16 KiB, passes the limit at 80 KiB: the error
        // is reported and the bytes are dropped. The next 80 KiB go silently, and the last 40 KiB
        // end with the LF, where TakeLine drops them and normal reading resumes.
        if (m_pending.size() > kMaxLine) {
            if (!m_bDiscarding) {
                m_processor->ReportError(scpi::kTooMuchData,
                                         "a line beyond " + std::to_string(kMaxLine) + " bytes");
            }
            m_bDiscarding = true;
            m_pending.clear();
        }
        const QByteArray more =
            m_bHungUp || !m_pDevice->isOpen() ? QByteArray() : m_pDevice->read(kReadChunk);
        if (more.isEmpty()) break;
        m_pending += more;
    }
    // An unfinished last line, one without its LF, does not hold Closed back and is not run.
    if (m_bHungUp && !m_bClosed && !m_processor->IsBusy() && !m_pending.contains('\n')) {
        m_bClosed = true;
        emit Closed(this);
    }
}

void CScpiClient::TakeLine(QByteArray line) {
    if (m_bDiscarding) {
        m_bDiscarding = false;  // the end of the line too long
        return;
    }
    // m_pending may hold 64 KiB without an LF and one more read of 16 KiB may bring it, so a line
    // of nearly 80 KiB can get here.
    if (line.size() > kMaxLine) {
        m_processor->ReportError(scpi::kTooMuchData,
                                 "a line beyond " + std::to_string(kMaxLine) + " bytes");
        return;
    }
    if (line.endsWith('\r')) line.chop(1);
    m_processor->Feed(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
}
