/*
 * Fills the entry table by name through a resolver and drives the library's language, start and
 * end entries; open is set before the start call, so CloseDll and the destructor send the end
 * entry only after a start.
 */
#include "mrvHelper/TUNE.h"

#include "platform/mrvtune/mrvtuneLibrary.h"

#include <QtDebug>

namespace MrvTune {

int64_t nop()
{
  return -1;
}

TUNE::TUNE()
{
  // A fresh table holds only stubs, so a call before OpenDll yields -1.
  for (void*& e : entries)
    e = reinterpret_cast<void*>(&nop);
}

TUNE::~TUNE()
{
  CloseDll();
}

int32_t TUNE::OpenDll(Language language, const Resolver& resolve)
{
  qDebug("language=%i", int(language));
  const Resolver r = resolve ? resolve : Resolver(&builtinSymbol);
  for (int i = 0; i < ENTRY_COUNT; ++i) {
    void* address = r(entryName(i));
    entries[i] = address ? address : reinterpret_cast<void*>(&nop);
  }
  open = true;
  call<void>(E_SET_LANGUAGE, int16_t(language));
  call<void>(E_START);
  return 0;
}

void TUNE::CloseDll()
{
  if (!open)
    return;
  call<void>(E_END);
  qDebug() << "tune library ended";
  open = false;
}

} // namespace MrvTune
