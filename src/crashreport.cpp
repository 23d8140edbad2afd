// vistaleaf-crashreport --crash-report NAME.dmp: started by the crash handler
// on a dump it wrote into DumpFile/ under the working folder.
#include "app/CrashReporter.h"

int main(int argc, char** argv) {
    return Tovra::Tool::CrashReporterMain(argc, argv);
}
