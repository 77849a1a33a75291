// A link in the chain of command targets: something that may handle numeric
// command ids (the control center, a child frame, its view, the main frame,
// the application), and the small table most targets use to say which.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace taruvo {

// What a target says about a command when menus and toolbars refresh.
struct CommandState {
  bool enabled = true;
  std::optional<bool> checked;  // unset: the item is not checkable
  std::optional<QString> text;  // unset: the item keeps its text
};

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // True when this target handles the command; it then fills in the state.
  virtual bool UpdateCommand(std::uint32_t id, CommandState& state) = 0;
  // Runs a command this target handles (only called while it is enabled).
  virtual void RunCommand(std::uint32_t id) = 0;
};

// A target made of a table: On(id, run) with an optional update function;
// a command without one is always enabled.
class CommandTable : public CommandTarget {
 public:
  using Run = std::function<void()>;
  using Update = std::function<void(CommandState&)>;

  void On(std::uint32_t id, Run run, Update update = {}) {
    m_entries[id] = Entry{std::move(run), std::move(update)};
  }
  void OnRange(std::uint32_t first, std::uint32_t last,
               const std::function<void(std::uint32_t)>& run,
               const std::function<void(std::uint32_t, CommandState&)>& update = {}) {
    for (std::uint32_t id = first; id <= last; ++id) {
      On(id, [run, id] { run(id); },
         update ? Update([update, id](CommandState& s) { update(id, s); }) : Update());
    }
  }

  bool UpdateCommand(std::uint32_t id, CommandState& state) override {
    const auto it = m_entries.find(id);
    if (it == m_entries.end()) return false;
    if (it->second.update) it->second.update(state);
    return true;
  }
  void RunCommand(std::uint32_t id) override {
    const auto it = m_entries.find(id);
    if (it != m_entries.end()) it->second.run();
  }

 private:
  struct Entry {
    Run run;
    Update update;
  };
  std::map<std::uint32_t, Entry> m_entries;
};

}  // namespace taruvo
