#pragma once

#include <QString>

// One instance of a program per class and caption.
//
//   qm::process::SingleInstance instance(QString(), QString::fromUtf16(Caption::Scanner));
//   if (!instance.isFirst())
//       return 0;  // or instance.bringFirstForward() first, as the program's rule says
namespace qm::process {

// Claims class and caption for as long as it lives. A program whose caption
// another program shares uses a class of its own.
class SingleInstance {
  public:
    SingleInstance(const QString &className, const QString &caption);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // False when another program holds the claim or has such a window, and when
    // no program can have windows here (cannotRun()).
    bool isFirst() const { return first_; }
    // The runtime folder is refused (logged once, by the window messages): the
    // program cannot be found by its partners and must end before it starts any.
    bool cannotRun() const { return cannotRun_; }

    // For a second instance: restores the first instance's window and brings it
    // forward when it is visible; a hidden first instance stays hidden.
    void bringFirstForward() const;

  private:
    QString className_;
    QString caption_;
    int lockFd_ = -1;
    bool first_ = true;
    bool cannotRun_ = false;
};

} // namespace qm::process
