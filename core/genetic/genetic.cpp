#include "core/genetic/genetic.h"

namespace quillabet {

const std::array<GeneticCodeEntry, 17>& GeneticCodes() {
  static const std::array<GeneticCodeEntry, 17> codes = {{
      {1, "Standard Codon"},
      {2, "Vertebrate Mitochondoria"},
      {3, "Yeast Mitochondoria"},
      {4, "Mold, Protozoan, Coelentate Mitochondria, Mycoplasma/Spiroplasma"},
      {5, "Invertebrate Mitochondria"},
      {6, "Ciliate, Dasycladacean, Hexamita"},
      {9, "Echinoderm, Flatworm Mitochondria"},
      {10, "Euplotid Nuclear"},
      {11, "Bacteria, Plant Plastid"},
      {12, "Alternative Yeast Nuclear"},
      {13, "Ascidian Mitochondria"},
      {14, "Alternative Flatworm Mitochondria"},
      {15, "Blepharisma Nuclear"},
      {16, "Chlorophycean Mitochondria"},
      {21, "Trematode Mitochondria"},
      {22, "Scenedesmus Obliquus Mitochondria"},
      {23, "Thraustochytrium Mitochondria"},
  }};
  return codes;
}

bool IsValidCodonTableId(int id) {
  for (const auto& e : GeneticCodes()) {
    if (e.id == id) return true;
  }
  return false;
}

}  // namespace quillabet
