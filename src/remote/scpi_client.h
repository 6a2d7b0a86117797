// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <memory>

#include "scpi/scpi_processor.h"

// One connected client: lines ending in LF (a CR before it is dropped) go to its own SCPI
// processor, replies go back. Memory stays bounded: a line beyond kMaxLine is dropped with an
// error, and no further line is taken while one runs or while the client leaves its replies
// unread, so what it sends waits in the system's socket buffers and, past them, in its own.
// The lines of a client that hangs up still run; Closed comes when they have.
class CScpiClient : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxLine = 64 * 1024;
    // Bytes read from the socket at a time, and what its read buffer holds at most.
    static constexpr qsizetype kReadChunk = 16 * 1024;
    // Unread replies beyond this hold the client's next line back.
    static constexpr qint64 kMaxUnread = 256 * 1024;

    // Takes the device, which is open and connected.
    CScpiClient(QIODevice* device, IScpiExecutor& executor, const SScpiIdentity& identity,
                QObject* parent = nullptr);
    ~CScpiClient() override;

    // Input held and replies not yet taken by the system.
    qint64 BufferedBytes() const;

signals:
    void Closed(CScpiClient* client);

private:
    void OnReadyRead();
    void OnHungUp();
    void Pump();
    void TakeLine(QByteArray line);
    void SchedulePump();

    QIODevice* m_pDevice;
    QByteArray m_pending;
    bool m_bDiscarding = false;  // the rest of a line too long
    bool m_bPumpScheduled = false;
    bool m_bHungUp = false;
    bool m_bClosed = false;
    std::unique_ptr<CScpiProcessor> m_processor;
};
