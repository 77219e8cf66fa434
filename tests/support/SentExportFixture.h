#pragma once

class Database;

// The address book and sent archive that the export's golden files were
// written by hand for: every kind and an unknown one, NULL and "" in one
// column, line breaks, quotes, code-page characters, batches, contacts that
// share a mobile, letters matched by company, by name and surname, by surname
// alone, and by none. Contacts get IDs 1-8, archive rows 1-12, in order.
void fillSentExportFixture(Database &db);
