#include "Scene/ModelServices.h"

namespace Tovra {
namespace Scene {

ModelServices& GetModelServices() {
    static ModelServices services;
    return services;
}

}  // namespace Scene
}  // namespace Tovra
