// SPDX-License-Identifier: MIT
#pragma once

class QAbstractSocket;

// Keep-alive probes after a minute of silence, so that a peer that vanished without closing
// (a cable pulled, a host gone) is noticed within two minutes, and data it never takes ends the
// connection as well.
void SetKeepAlive(QAbstractSocket& socket);
