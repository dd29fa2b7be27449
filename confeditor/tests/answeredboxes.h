#pragma once

#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

// Message boxes that a test answers in turn (OK once its answers run out), and
// what they asked.
namespace qm::confeditor::test {

class AnsweredBoxes {
  public:
    AnsweredBoxes()
    {
        ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
            asked.push_back(request);
            if (answers.empty())
                return int(ui::IDOK);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~AnsweredBoxes() { ui::setMessageBoxHook({}); }
    AnsweredBoxes(const AnsweredBoxes &) = delete;
    AnsweredBoxes &operator=(const AnsweredBoxes &) = delete;

    std::vector<ui::MessageBoxRequest> asked;
    std::deque<int> answers;
};

// Runs `fill` on the modal dialog that the caller is about to open: what the
// operator does in a dialog that another one opens.
inline void whenDialogOpens(std::function<void(QDialog *dialog)> fill)
{
    QTimer::singleShot(0, [fill = std::move(fill)] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            fill(dialog);
        else
            ADD_FAILURE() << "no dialog opened";
    });
}

} // namespace qm::confeditor::test
