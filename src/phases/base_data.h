#pragma once

// The first phase: asks for the base file and N, writes N generated elements and lists them.
void GenerateBaseData();
