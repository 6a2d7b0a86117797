// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The local socket of the panel that holds a device: in $XDG_RUNTIME_DIR, named after the
// device ("/dev/ttyUSB0" -> "kolvane-ttyUSB0.scpi"; a link names its device's). Empty without a
// runtime directory. Qt Core alone, so that a client of the socket loads no Qt Network.
QString LocalSocketPath(const QString& device);
