#pragma once

// Sets up the transfer and the MIME library once per process; they are taken down at
// its end, so that no allocation of theirs is left behind (the leak check counts them
// otherwise). Every mail object calls it before it uses either library.
void MailbibliothekenStarten();
