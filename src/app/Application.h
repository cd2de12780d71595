#pragma once

// Parses the command line (--config, --data-dir, --automation), prepares the platform layer and
// runs the application. Returns the process exit code.
int runApplication(int argc, char** argv);
