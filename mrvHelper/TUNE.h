#pragma once
// The entry table of the tune library: 187 numbered entry points, filled when the library
// starts. The library is built into the program, so the table is filled from its built-in
// entries instead of from a file loaded at run time; a resolver can stand in for them.

#include "platform/mrvtune/mrvtuneRecords.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace MrvTune {

// Stub behind every entry the library lacks: a call through it yields -1 at whatever width
// the caller reads the result.
int64_t nop();

class TUNE
{
public:
  // The address of an entry by its name ("C00" ... "C186"); null when there is none.
  using Resolver = std::function<void*(const QString& name)>;

  TUNE();
  ~TUNE();
  TUNE(const TUNE&) = delete;
  TUNE& operator=(const TUNE&) = delete;

  // Fills the table (stubs where `resolve` has no address), then sets the language and starts
  // the library. 0 on success. Without a resolver the built-in library is used.
  int32_t OpenDll(Language language, const Resolver& resolve = Resolver());
  // Ends the library; nothing happens when none is open.
  void CloseDll();
  bool isOpen() const { return open; }

  // Calls entry `index` with the given argument types; the caller names the result type.
  template <typename R, typename... Args>
  R call(int index, Args... args) const
  {
    return reinterpret_cast<R (*)(Args...)>(entries[index])(args...);
  }

private:
  void* entries[ENTRY_COUNT];
  bool open = false;
};

} // namespace MrvTune
