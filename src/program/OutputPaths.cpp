// SPDX-License-Identifier: MIT
// Every output compared with the files the run reads and with the outputs before it, by the
// files' identities as the system gives them (FileIdentity.h).
#include "program/OutputPaths.h"

#include "pc/PathText.h"
#include "program/FileIdentity.h"

namespace zyzy {

std::optional<std::string> sharedOutput(const std::vector<RunFile>& outputs,
                                        const std::vector<RunFile>& inputs) {
    std::vector<FileIdentity> inputIdentities;
    for (const RunFile& input : inputs) inputIdentities.push_back(identify(input.path));
    std::vector<FileIdentity> outputIdentities;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const RunFile& output = outputs[i];
        const FileIdentity identity = identify(output.path);
        outputIdentities.push_back(identity);
        if (!identity.regular) continue;
        for (std::size_t j = 0; j < inputs.size(); ++j) {
            if (sameFile(identity, inputIdentities[j])) {
                return output.name + " " + pathText(output.path) + " is " + inputs[j].name +
                       ": the run would write over a file it reads";
            }
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (sameFile(identity, outputIdentities[j])) {
                return output.name + " " + pathText(output.path) + " is the file of " +
                       outputs[j].name + " as well: each output needs a file of its own";
            }
        }
    }
    return std::nullopt;
}

}  // namespace zyzy
