/*
 * Starts a new document by clearing its title, leaving the device model untouched.
 */
#include "app/PelionDoc.h"

CPelionDoc::CPelionDoc() = default;

CPelionDoc::~CPelionDoc() = default;

bool CPelionDoc::OnNewDocument()
{
    SetTitle(QString());
    return true;
}
