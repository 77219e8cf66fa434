#pragma once

class AddressBookSource;
class PageHost;

// The address-book page's "Importa da rubrica": the user picks a vCard file
// (what desktop address books export); its contacts are imported, and those
// an earlier import brought in are updated.
void ImportaRubricaWindows(PageHost &host);

// The same run over any address book: the question with the count, the
// reading with the page's progress bar, one transaction, the closing message.
void ImportaRubricaWindows(PageHost &host, AddressBookSource &source);
