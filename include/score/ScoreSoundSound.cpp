/*
 * Converts the playback sound of one voice to and from the attributes of a layout `sound` element.
 * Reading falls back to the defaults for absent attributes. Writing sets instrument and volume
 * every time and all other attributes only when they differ from their defaults, removing them
 * otherwise. Attributes it does not know are left in the element.
 */
#include "score/ScoreSoundSound.h"

#include "score/layoutXml.h"

#include <QDomElement>

namespace {

// Writes the attribute when the value differs from its default, else removes it, so that
// the layout stays as short as the score library writes it.
void setOrRemove(QDomElement& e, const QString& name, const QString& value, bool isDefault)
{
    if (isDefault)
        e.removeAttribute(name);
    else
        e.setAttribute(name, value);
}

} // namespace

ScoreSoundSound ScoreSoundSound::fromElement(const QDomElement& e)
{
    ScoreSoundSound s;
    s.instrument = layoutAttrInt(e, "instr", 0);
    // The comparison ignores case, so "TRUE" counts; any other text, including "1", gives false.
    s.percussion = e.attribute("percussion", "false").toLower() == "true";
    s.volume = layoutAttrInt(e, "volume", 80);
    s.panorama = layoutAttrInt(e, "panorama", 0);
    s.device = e.attribute("device");
    s.sample = e.attribute("sample");
    s.genericSound = e.attribute("genericSound");
    s.preferredChannel = layoutAttrInt(e, "preferredChannel", 0);
    return s;
}

void ScoreSoundSound::writeToElement(QDomElement& e) const
{
    // An instrument such as 200 is written as 0, so reading the element back gives 0, not 200.
    const bool isMidiProgram = instrument >= 0 && instrument <= 127;
    e.setAttribute("instr", QString::number(isMidiProgram ? instrument : 0));
    // Percussion appears in the element only as "true"; false removes the attribute.
    setOrRemove(e, "percussion", "true", !percussion);
    e.setAttribute("volume", QString::number(volume));
    setOrRemove(e, "panorama", QString::number(panorama), panorama == 0);
    setOrRemove(e, "device", device, device.isEmpty());
    setOrRemove(e, "sample", sample, sample.isEmpty());
    setOrRemove(e, "genericSound", genericSound, genericSound.isEmpty());
    setOrRemove(e, "preferredChannel", QString::number(preferredChannel), preferredChannel == 0);
}

bool ScoreSoundSound::operator==(const ScoreSoundSound& o) const
{
    // All eight fields take part, including the device, sample and channel choices.
    return instrument == o.instrument && percussion == o.percussion && volume == o.volume
        && panorama == o.panorama && device == o.device && sample == o.sample
        && genericSound == o.genericSound && preferredChannel == o.preferredChannel;
}
