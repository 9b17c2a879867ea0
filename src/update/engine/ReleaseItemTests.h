#pragma once
// The tests one release item of the feed runs, in order, each failure logged
// as "Item <n>" + its reason. Every test runs whatever the earlier ones
// found, so one item may log several rejections. Pure: no platform here.

#include "update/install/FeedFields.h"
#include "FeedMatching.h"

#include <map>
#include <string>
#include <vector>

namespace update::feed {

// The first item number that carried each release identity ("h", letter
// case aside), filled as the items are tested.
using HashRegister = std::map<std::string, int>;

// Tests item `number` (from 1); true when it passes. Log lines are appended
// to `log`. An item that is not an object, or whose values have another form
// than the format gives, is rejected with a line that says so.
bool testReleaseItem(const Json& item, int number, const FeedMatchInputs& inputs, HashRegister& hashes,
                     std::vector<std::string>& log);

}  // namespace update::feed
