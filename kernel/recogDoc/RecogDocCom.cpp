#include "kernel/recogDoc/RecogDocCom.h"

#include <QPointer>

// The signals are generated; the answers come from whoever connects to them. Documents find
// the channel through current(), so the kernel need not hand it to every document.
namespace {
QPointer<RecogDocCom>& currentChannel()
{
    static QPointer<RecogDocCom> channel;
    return channel;
}
} // namespace

RecogDocCom::RecogDocCom()
{
    currentChannel() = this;
}

RecogDocCom::~RecogDocCom()
{
    if (currentChannel() == this)
        currentChannel() = nullptr;
}

RecogDocCom* RecogDocCom::current()
{
    return currentChannel();
}
