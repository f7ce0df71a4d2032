#pragma once

#include "kernel/AbstractDoc.h"

// A document type reserved for sound files; it can be created but neither loaded nor saved.
class SoundDoc : public AbstractDoc
{
    Q_OBJECT

public:
    int docType() const override { return DocTypeSound; }
    bool load(const QString& path, QString& error) override;
    bool save(const QString& path, QString& error) override;
};
