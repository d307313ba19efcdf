#pragma once
// The securities of a set of blocks taken together: each block's members,
// with its direct sub-blocks' members when asked, in block order and
// without duplicates. The extended and self-defined data run over the union
// of their range blocks, and the screening's security vectors build on it.

#include <vector>

class CSecBlock;
class CSecurities;

// Appends to target the members of blocks (null blocks skipped) that target
// does not hold yet, each block followed by its direct children when
// withChildren is set.
void AppendBlockUnion(std::vector<CSecurities*>& target, const std::vector<const CSecBlock*>& blocks,
                      bool withChildren);
std::vector<CSecurities*> BlockUnion(const std::vector<const CSecBlock*>& blocks, bool withChildren);
