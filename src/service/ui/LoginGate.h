#pragma once

struct AppState;
class QWidget;

// Forgets the password, probes the connection, then asks for the service
// login in the modal frmLogin over `parent`. True only when a user name and a
// password are both set afterwards. On false the caller shows its own
// connection message unless state.AnnullaButton is true, and every caller
// resets AnnullaButton to false when it ends.
bool LoginGate(AppState &state, QWidget *parent);
