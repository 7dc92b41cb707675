#pragma once

namespace vantorel {

class TConfigVisitor;

// A part of the program configuration. It lists its properties, in their declared order, to a visitor;
// that list is all the file format needs to know about the part.
class TConfigPart {
public:
  virtual ~TConfigPart() = default;
  virtual void VisitProperties(TConfigVisitor &visitor) = 0;
};

} // namespace vantorel
