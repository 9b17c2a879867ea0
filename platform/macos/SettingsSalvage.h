#pragma once
// What can be read of a settings file's text: the whole of it, when it reads
// as settings, or the entries from its start that read, when it does not;
// and how two sets of settings compare. Reads nothing from disk and writes
// nothing.

#include "objc/Ref.h"
#include "objc/ns/Collections.h"

#include <string_view>

namespace macos {

// Whether lists and dictionaries in `text` nest deeper than any settings do,
// and deeper than GNUstep's parsers, which descend once a level, could follow
// before the stack runs out. Binary property lists are not looked into.
bool nestsTooDeep(std::string_view text);

// The settings `text` holds (a retained dictionary), when the whole of it
// reads as a property-list dictionary that GNUstep can survive; nil otherwise.
objc::Ref settingsIn(std::string_view text);

// The settings that can be read from the start of an XML property list whose
// whole does not read: every entry of its outer dictionary up to the first
// that is cut or garbled (an empty dictionary when none), or nil when the text
// is no such list. Time and memory grow linearly with the text's size.
objc::Ref readableStart(std::string_view text);

// Whether `settings` holds every entry of `part`, each with an equal value:
// taking `settings` in the place of `part` loses none of them.
bool holdsEverySettingOf(const ns::Dictionary& settings, const ns::Dictionary& part);

// `base` (a retained dictionary) with the changes that lead from `from` to
// `to`: each setting `to` holds that `from` did not, or held otherwise, and
// none of those `to` no longer holds.
objc::Ref withChangesApplied(const ns::Dictionary& base, const ns::Dictionary& from, const ns::Dictionary& to);

}  // namespace macos
