// The simulated controllers.
namespace devsim {}
