#pragma once
// The notes a candidate release contributes to the offered release: its "i",
// and for a release with an address "u" the information lines, each
// beginning "^ ". Pure: no platform here.

#include "update/install/FeedFields.h"
#include "FeedMatching.h"

#include <string>

namespace update::feed {

// The notes of one item that passed every test.
std::string candidateNotes(const Json& candidate, const FeedMatchInputs& inputs);

}  // namespace update::feed
