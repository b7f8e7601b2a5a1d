// The compiler driver: the command line, the two passes, block numbering,
// the call matrix and reachability, the output name and the report.
#pragma once
#include <bitset>
#include <cstdint>

constexpr int MaxBlocks = 255;  // a block number is one byte

extern int32_t Pass;
extern int32_t BlockCount;
extern std::bitset<MaxBlocks + 1> CallMatrix[MaxBlocks + 1];
extern bool BlockIsReachable[MaxBlocks + 1];
extern int32_t GlobalDataBase;
// -O: the optimising code generator; -C: run-time checks in the generated code.
extern bool OptimizeCode;
extern bool RuntimeChecks;

extern const char* const TarnVersion;

void ResetPass();
void SetCalled(uint8_t caller, uint8_t callee);
void MarkReachable(uint8_t block);
// Takes the next block number for a routine heading.
uint8_t NewBlockNumber();
void CompileProgram();

// The whole run for a command line; returns the exit status.
int RunCompiler(int argc, char** argv);
