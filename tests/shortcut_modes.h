#ifndef FDPRESERVE_TESTS_SHORTCUT_MODES_H_
#define FDPRESERVE_TESTS_SHORTCUT_MODES_H_

#include "analysis/preservation_options.h"

// The preservation test three ways, for the tests that check it against
// checkers written from the definitions: each shortcut where it pays, every
// shortcut from the first closure on, and none. The last two take other
// paths through the same cases, and run on a share of them, 1 in share, to
// keep the suite's time down under the sanitizers.
struct ShortcutMode {
  const char* name;
  PreservationOptions options;
  int share;
};

inline PreservationOptions withShortcuts(PreservationOptions::Shortcuts s) {
  PreservationOptions options;
  options.shortcuts = s;
  return options;
}

inline const ShortcutMode kShortcutModes[] = {
    {"shortcuts where they pay",
     withShortcuts(PreservationOptions::Shortcuts::automatic), 1},
    {"every shortcut from the first closure",
     withShortcuts(PreservationOptions::Shortcuts::always), 8},
    {"no shortcut", withShortcuts(PreservationOptions::Shortcuts::never), 8},
};

#endif  // FDPRESERVE_TESTS_SHORTCUT_MODES_H_
