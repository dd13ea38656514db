/*
 * Keeps no numbering of its own: every object forwards to the one AttributeNames table, held from
 * construction to destruction.
 */
#include "analysis/attribute_ids.h"

#include "model/attribute_names.h"

AttributeIds::AttributeIds() { AttributeNames::hold(); }

AttributeIds::~AttributeIds() { AttributeNames::release(); }

int AttributeIds::intern(const std::string& name) {
  return AttributeNames::intern(name);
}

std::vector<int> AttributeIds::intern(const Set<std::string>& s) {
  std::vector<int> out(s.getSize());
  // Names not seen before are numbered here, so size() can grow during the loop.
  for (int i = 0; i < s.getSize(); ++i) out[i] = intern(s[i]);
  return out;
}

int AttributeIds::size() const { return AttributeNames::count(); }

const std::string& AttributeIds::name(int id) const {
  return AttributeNames::name(id);
}
