#pragma once

#include <string_view>
#include <vector>

namespace lesson {

// Every sound channel field of the root, by its name: the pages' narration and background
// channels and the quizzes' result channels.
const std::vector<std::string_view>& channelFields();

}  // namespace lesson
