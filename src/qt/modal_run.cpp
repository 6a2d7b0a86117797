// SPDX-License-Identifier: MIT
#include "qt/modal_run.h"

#include <QDialog>
#include <QTimer>

namespace {
ModalHook& modalHook() {
    static ModalHook hook;
    return hook;
}
}  // namespace

void SetModalHook(ModalHook hook) {
    modalHook() = std::move(hook);
}

int ExecModal(QDialog& dialog) {
    if (const ModalHook& hook = modalHook()) {
        // Queued with the dialog as context: it runs inside exec(), and not at all if the
        // dialog is gone first.
        QTimer::singleShot(0, &dialog, [hook, &dialog] { hook(dialog); });
    }
    return dialog.exec();
}
