#pragma once
// The content of the demo's article entity 3007 ("Titular del martes", page 1007) and the schema
// its elements follow, in the session's content folder (content/), so that the content palette
// shows its tree and offers its elements: a heading and a body paragraph, room for images.

#include <filesystem>

void WriteDemoArticleContent(const std::filesystem::path& out);
