// Holds the generated language-pack manifest resource.
