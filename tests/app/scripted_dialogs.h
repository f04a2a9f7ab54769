// SPDX-License-Identifier: MIT
#pragma once

#include "app/dialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace app_test {

enum class DialogKind { Question, Failure, ChooseDirectory, OpenFiles };

// One dialog as it was asked for. text: the question, the failure message, the start directory or
// the open-file dialog's file-name box.
struct DialogCall {
    DialogKind kind;
    std::string text;
    app::OpenFileRequest openRequest; // OpenFiles only
};

// Dialogs answered from queues the test fills beforehand, every call recorded in order. A dialog
// asked for with its queue empty fails the test and answers as if cancelled; answers left over at
// the end fail it too, as a dialog the test expected never opened.
class ScriptedDialogs : public app::Dialogs {
public:
    ~ScriptedDialogs() override;

    app::QuestionAnswer AskQuestion(const std::string& text) override;
    void ShowFailure(const std::string& message) override;
    std::optional<std::string> ChooseDirectory(const std::string& startDirectory) override;
    std::optional<app::OpenFileResult> OpenFiles(const app::OpenFileRequest& request) override;

    // The messages of the failure boxes shown so far, in order.
    std::vector<std::string> FailureMessages() const;

    std::deque<app::QuestionAnswer> questionAnswers;
    std::deque<std::optional<std::string>> directoryResults;    // nothing: Cancel
    std::deque<std::optional<app::OpenFileResult>> openResults; // nothing: Cancel
    std::vector<DialogCall> calls;
};

// An open-file answer choosing the one file path.
app::OpenFileResult Chosen(const std::string& path);

} // namespace app_test
