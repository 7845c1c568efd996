#pragma once

#include <QUrl>

// The application's fixed link addresses, kept as settings in one resource
// (resources/shell/Links.json). The web site, contact and review addresses are made
// once; the journal's is read each time it is asked for, as the Help menu does.
class LinkAddresses {
public:
    static QUrl websiteURL();
    // A mailto address; users append one query item "subject".
    static QUrl contactURL();
    static QUrl reviewURL();
    static QUrl journalURL();

private:
    static QUrl read(const char* key);
};
