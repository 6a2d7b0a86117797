// SPDX-License-Identifier: MIT
#pragma once

class CGeneratorDlg;

// What must hold of the panel between any two events, whatever the generator sent or the user
// did. Returns a description of the first broken invariant, or nullptr when all hold.
// bAfterSend: the last operation sent a frequency command (Set or a wave select), so the
// frequency it converted must be a finite number.
const char* BrokenPanelInvariant(const CGeneratorDlg& dlg, bool bAfterSend);
