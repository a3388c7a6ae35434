// Keeps a library target valid while its room has no sources yet.
