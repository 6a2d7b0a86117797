#pragma once

#include <QIcon>

// The icon resource with that id in every size that is embedded; a null icon for an unknown id.
QIcon LoadIconResource(int nIconId);
