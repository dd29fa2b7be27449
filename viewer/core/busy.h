#pragma once

// Whether the viewer is busy with work that notices of stored data, refresh ticks
// and report requests must not interrupt: a report being built, the archiver
// being waited for. Those handlers skip their work meanwhile.
//
//   const ViewerBusy::Scope busy(viewerBusy);   // busy until the scope ends
namespace qm::viewer {

class ViewerBusy {
  public:
    bool isBusy() const { return scopes_ > 0; }

    class Scope {
      public:
        explicit Scope(ViewerBusy &busy) : busy_(busy) { ++busy_.scopes_; }
        ~Scope() { --busy_.scopes_; }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

      private:
        ViewerBusy &busy_;
    };

  private:
    int scopes_ = 0;
};

} // namespace qm::viewer
