// SPDX-License-Identifier: MIT
#include "app/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace app_test {

namespace {

// Answers dialogs from queues filled beforehand and records each call, so tests run without a
// user. Next takes answers in first-in, first-out order; on an empty queue it adds a test failure
// but still returns the fallback, Cancel or an empty optional, so the calling code can carry on.
// The destructor catches the opposite mismatch, answers that were never used.
template <typename Answer, typename Fallback>
Answer Next(std::deque<Answer>& queue, const char* dialog, const std::string& text, Fallback fallback) {
    if (queue.empty()) {
        ADD_FAILURE() << "unexpected " << dialog << " dialog: " << text;
        return fallback;
    }
    // Copied, not moved: g++ 12 misreads a moved-from std::optional as used uninitialized.
    Answer answer = queue.front();
    queue.pop_front();
    return answer;
}

} // namespace

ScriptedDialogs::~ScriptedDialogs() {
    EXPECT_TRUE(questionAnswers.empty()) << questionAnswers.size() << " question answers left unused";
    EXPECT_TRUE(directoryResults.empty()) << directoryResults.size() << " directory results left unused";
    EXPECT_TRUE(openResults.empty()) << openResults.size() << " open-file results left unused";
}

app::QuestionAnswer ScriptedDialogs::AskQuestion(const std::string& text) {
    // Recorded before the answer is taken, so even an unexpected question appears in calls.
    calls.push_back({DialogKind::Question, text, {}});
    return Next(questionAnswers, "question", text, app::QuestionAnswer::Cancel);
}

void ScriptedDialogs::ShowFailure(const std::string& message) {
    calls.push_back({DialogKind::Failure, message, {}});
}

std::optional<std::string> ScriptedDialogs::ChooseDirectory(const std::string& startDirectory) {
    calls.push_back({DialogKind::ChooseDirectory, startDirectory, {}});
    return Next(directoryResults, "directory", startDirectory, std::optional<std::string>());
}

std::optional<app::OpenFileResult> ScriptedDialogs::OpenFiles(const app::OpenFileRequest& request) {
    // The whole request is kept for later checks; text holds just its file name, while an
    // unexpected call is reported by title.
    calls.push_back({DialogKind::OpenFiles, request.fileName, request});
    return Next(openResults, "open-file", request.title, std::optional<app::OpenFileResult>());
}

std::vector<std::string> ScriptedDialogs::FailureMessages() const {
    std::vector<std::string> messages;
    // Messages come out in the order they were shown, with other dialogs skipped.
    for (const DialogCall& call : calls) {
        if (call.kind == DialogKind::Failure) {
            messages.push_back(call.text);
        }
    }
    return messages;
}

app::OpenFileResult Chosen(const std::string& path) {
    return app::OpenFileResult{{path}, 0};
}

} // namespace app_test
