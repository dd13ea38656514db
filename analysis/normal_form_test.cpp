#include "analysis/normal_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/design_names.h"
#include "tests/schema.h"

namespace {

// The classic examples of each normal form, and components whose form
// comes from dependencies that pass through attributes outside them.
TEST(NormalFormTest, TextbookCases) {
  struct Case {
    const char* components;
    std::vector<std::string> fds;
    int component;
    const char* keys;
    const char* projected;
    const char* form;
    const char* violation;
  } cases[] = {
      {"A,B,C\n", {"A->B,C"}, 0, "A", "A->B,C", "BCNF", ""},
      {"A,B\n", {}, 0, "A,B", "", "BCNF", ""},
      // Street, City -> Zip and Zip -> City: 3NF, City being prime.
      {"Street,City,Zip\n",
       {"Street,City->Zip", "Zip->City"},
       0,
       "Street,City Street,Zip",
       "Street,City->Zip; Zip->City",
       "3NF",
       "Zip->City"},
      // A transitive dependency on the key.
      {"Emp,Dept,DeptName\n",
       {"Emp->Dept", "Dept->DeptName"},
       0,
       "Emp",
       "Emp->Dept; Dept->DeptName",
       "2NF",
       "Dept->DeptName"},
      // A part of the key determines an attribute that is not prime.
      {"Student,Course,Grade,StudentName\n",
       {"Student,Course->Grade", "Student->StudentName"},
       0,
       "Student,Course",
       "Student,Course->Grade; Student->StudentName",
       "1NF",
       "Student->StudentName"},
      // Emp -> DeptName holds through Dept, which the component lacks.
      {"Emp,Dept\nEmp,Proj,DeptName\n",
       {"Emp->Dept", "Dept->DeptName"},
       1,
       "Emp,Proj",
       "Emp->DeptName",
       "1NF",
       "Emp->DeptName"},
      // A -> C through B: the component (A, C) is in BCNF.
      {"A,B\nA,C\n", {"A->B", "B->C"}, 1, "A", "A->C", "BCNF", ""},
      // Under the constant A, the empty set is no key of (A, B).
      {"A,B\n", {"->A"}, 0, "B", "->A", "1NF", "->A"},
  };
  for (const Case& c : cases) {
    Schema s(c.components, c.fds);
    const std::vector<IdDependency> f = minimalCover(s.input);
    const ComponentDesign d =
        designOf(s.input.component(c.component), f, s.input.names().size());
    SCOPED_TRACE(c.components);
    EXPECT_TRUE(d.keys.complete);
    EXPECT_EQ(setsText(s.input, d.keys.keys), c.keys);
    EXPECT_TRUE(d.projectedComplete);
    EXPECT_EQ(dependenciesText(s.input, d.projected), c.projected);
    ASSERT_TRUE(d.form.has_value());
    EXPECT_STREQ(normalFormName(*d.form), c.form);
    EXPECT_EQ(d.violation ? dependencyText(s.input, *d.violation) : "",
              c.violation);
  }
}

// With 2^n keys and a budget that finds only some, the form stays
// undecided where it needs every key, but what the projection proves is
// still said: here, that the component is in 3NF at least.
TEST(NormalFormTest, UndecidedPastTheKeysBudget) {
  std::vector<std::string> fds;
  std::string component;
  for (int i = 0; i < 10; ++i) {
    const std::string a = "A" + std::to_string(i);
    const std::string b = "B" + std::to_string(i);
    fds.push_back(a + "->" + b);
    fds.push_back(b + "->" + a);
    component += a + "," + b + ",";
  }
  Schema s(component + "C\n", fds);
  const std::vector<IdDependency> f = minimalCover(s.input);
  const ComponentDesign all =
      designOf(s.input.component(0), f, s.input.names().size());
  ASSERT_TRUE(all.form.has_value());
  EXPECT_EQ(*all.form, NormalForm::third);
  const ComponentDesign some =
      designOf(s.input.component(0), f, s.input.names().size(), 3000);
  EXPECT_FALSE(some.keys.complete);
  EXPECT_TRUE(some.projectedComplete);
  EXPECT_FALSE(some.form.has_value());
  EXPECT_EQ(some.atMost, NormalForm::third);
  ASSERT_TRUE(some.violation.has_value());
}

}  // namespace
